// One rectangle of a text-mode page, with its controls one below the other.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "textui/objects/control_base.h"
#include "textui/screen/boxes.h"

class TextFrame : public TextClass<TextFrame, TextObject> {
 public:
  TextFrame(const FrameLayout& layout, uint16_t page);

  // EFI_UNSUPPORTED for a kind that has no class.
  EFI_STATUS AddControl(const ControlRecord& record);
  // False when the control is missing or refuses.
  bool FocusControlAt(size_t index);

  // The controls of the page, or one label that fills the frame.
  EFI_STATUS FillMainFrame(const PageRecord& record);
  EFI_STATUS MakeFrameLabel();

  // The focus to the next control that takes it, scrolling and wrapping round as needed.
  EFI_STATUS MoveFocus(bool up);
  EFI_STATUS ScrollPageUp();
  EFI_STATUS ScrollPageDown();

  size_t ControlWidth() const { return Remaining(layout.width, ControlIndent + 2); }
  TextControlBase* FocusedControl() const {
    return focused && *focused < controls.size() ? controls[*focused].get() : nullptr;
  }
  bool ShowsScrollBar() const { return scrollBar_; }
  size_t UnmadeCount() const { return unmade_; }

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  FrameLayout layout;
  const uint16_t page;
  std::vector<std::unique_ptr<TextControlBase>> controls;
  std::optional<size_t> focused;
  size_t firstVisible = 0;
  size_t lastVisible = 0;

 private:
  bool IsMain() const { return layout.type == FRAME_TYPE_MAIN; }
  bool IsShown(size_t index) const;
  // Sizes a control of the main frame to the rows it needs.
  size_t FitHeight(TextControlBase& control) const;
  bool FrameOverflows();
  // The first control from `from` to `to` that takes the focus.
  bool FocusFirstIn(size_t from, size_t to, bool downwards = true);
  void DropFocusOutsideRange();
  void DrawScrollBar();
  EFI_STATUS HandleKey(TEXT_ACTION& action);

  std::u16string blankLine_;
  bool scrollBar_ = false;
  size_t unmade_ = 0;
};

// True for the function keys of setup, which a frame passes on.
bool IsFrameHotKey(const TextKeyRecord& key);
