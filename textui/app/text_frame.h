// One rectangle of a text-mode page, with its controls one below the other.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "textui/objects/control_base.h"
#include "textui/screen/boxes.h"

class TextFrame : public TextClass<TextFrame, TextObject> {
 public:
  TextFrame(const FrameLayout& layout, uint16_t page) : layout(layout), page(page) {}

  // EFI_UNSUPPORTED for a kind that has no class.
  EFI_STATUS AddControl(const ControlRecord& record);
  // False when the control is missing or refuses.
  bool FocusControlAt(size_t index);

  // The controls of the page, or one label that fills the frame.
  EFI_STATUS FillMainFrame(const PageRecord& record);
  EFI_STATUS MakeFrameLabel();

  size_t ControlWidth() const { return Remaining(layout.width, ControlIndent + 2); }
  TextControlBase* FocusedControl() const {
    return focused && *focused < controls.size() ? controls[*focused].get() : nullptr;
  }

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  FrameLayout layout;
  const uint16_t page;
  std::vector<std::unique_ptr<TextControlBase>> controls;
  std::optional<size_t> focused;
  size_t firstVisible = 0;
  size_t lastVisible = 0;
};
