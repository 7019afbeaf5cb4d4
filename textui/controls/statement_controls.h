// Controls that show statements and links rather than values: a link to another page, a prompt of the driver's own,
// a text with a second column, an action and a button that loads defaults.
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

// One line whose statement header names its prompt and help. Enter reports a record without a kind.
class PromptControl : public TextClass<PromptControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 protected:
  virtual uint16_t PromptToken() const;
  // Draws the prompt; `blankWithout` draws a blank when there is no prompt text.
  EFI_STATUS DrawStatement(bool blankWithout);

  uint8_t focusForeground_ = 0;
  uint8_t focusBackground_ = 0;
};

// An ACTION question: Enter runs its configuration and its driver.
class ActionControl : public TextClass<ActionControl, PromptControl> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;

  EFI_STATUS OnDraw() { return DrawStatement(true); }
  EFI_STATUS OnAction(TEXT_ACTION& action);

 protected:
  uint16_t PromptToken() const override;

 private:
  RefreshCountdown countdown_;
};

// A RESET_BUTTON: Enter gives the questions of the page their defaults from one default store.
class ResetButtonControl : public TextClass<ResetButtonControl, PromptControl> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;

  EFI_STATUS OnDraw() { return DrawStatement(false); }
  EFI_STATUS OnAction(TEXT_ACTION& action);

 protected:
  uint16_t PromptToken() const override;
};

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
