// A link to another page: an arrow and the prompt of the REF.
#pragma once

#include <string>

#include "textui/objects/control_base.h"

// A REF: an arrow and its prompt. Enter reports a CONTROL_EVENT_SUBMENU with the page that it leads to.
class SubmenuControl : public TextClass<SubmenuControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  std::optional<std::u16string> ArrowAndPrompt() const;
  void ReportPage(uint16_t page);

  uint8_t focusForeground_ = 0;
  uint8_t focusBackground_ = 0;
  uint8_t normalBackground_ = 0;
  RefreshCountdown countdown_;
};
