// A TEXT statement: its prompt and its second text in the value column.
#pragma once

#include <optional>
#include <string>

#include "textui/objects/control_base.h"

// A TEXT statement, dimmed, with its second text in the value column. It never takes the focus.
class TextStatementControl : public TextClass<TextStatementControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return EFI_UNSUPPORTED; }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  // Null leaves that text as it is.
  void TextStatementSetTexts(const std::u16string* prompt, const std::u16string* second);

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  bool ReloadTexts();

  std::optional<std::u16string> prompt_;
  std::optional<std::u16string> second_;
  size_t valueOffset_ = 0;
  RefreshCountdown countdown_;
};
