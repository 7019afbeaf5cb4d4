// Statements drawn as their prompt alone: a prompt of the driver's own, an action and a button that loads defaults.
#pragma once

#include "textui/objects/control_base.h"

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
