// A password question of the text-mode setup. Choosing it asks for the current password, a new one, and that again.
#pragma once

#include "textui/objects/control_base.h"
#include "textui/secret_text.h"

// Reports a CONTROL_EVENT_PASSWORD with the plain text.
class PasswordControl : public TextClass<PasswordControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  bool IsDrivePassword() const;
  bool PasswordControlHasValue() const;
  bool VerifyCurrentPassword(std::u16string_view text) const;
  // Nothing when the user cancels.
  std::optional<SecretText> PromptPasswordPopup(uint16_t prompt) const;
  std::optional<SecretText> AskForNewPassword(bool hasPassword) const;
  void RunPasswordChange();
  void Store(const SecretText& password);

  uint8_t focusAttribute_ = 0;
};
