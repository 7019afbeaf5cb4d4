// A STRING question: its prompt and its text, which Enter edits in a popup.
#pragma once

#include <string>

#include "textui/objects/control_base.h"

class StringControl : public TextClass<StringControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  // The whole width of the storage, with zeros after the text, because that is what the variable holds.
  std::vector<uint8_t> StoredForm(std::u16string_view text) const;

  uint8_t focusForeground_ = 0;
  uint8_t focusBackground_ = 0;
  uint8_t valueFocusForeground_ = 0;
  uint8_t valueForeground_ = 0;
  size_t valueOffset_ = 0;
  size_t maximumLength_ = 0;
  RefreshCountdown countdown_;
};

// Edits `text` in a popup that shows `prompt` in place of the question's own. EFI_SUCCESS also when the user cancels,
// which leaves the text as it was.
EFI_STATUS EditStringInPopup(const ControlRecord& control, uint16_t prompt, std::u16string& text);
