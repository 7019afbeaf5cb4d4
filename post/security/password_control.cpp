#include "post/security/password_control.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/status.h"
#include "post/security/hdd_security.h"
#include "post/security/password_encoding.h"
#include "post/security/password_lock.h"
#include "textui/app/text_frame.h"
#include "textui/popups/message_box.h"
#include "textui/popups/popup_edit.h"
#include "textui/popups/post_popups.h"

EFI_STATUS PasswordControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  const ControlColors colors = HookGetControlColors();
  focusAttribute_ = colors.focusForeground | colors.focusBackground;
  foreground = colors.normalForeground;
  background = colors.normalBackground;
  record.help = IfrGetHelpToken(record.opcode);
  return EFI_SUCCESS;
}

std::optional<size_t> PasswordControl::GetControlHeight(const TextFrame* frame) {
  const size_t columns = frame ? Remaining(frame->layout.width, 2) : width;
  return std::max<size_t>(
      WrapTextToWidth(LoadHiiString(record.handle, IfrGetPromptToken(record.opcode)), columns).size(), 1);
}

EFI_STATUS PasswordControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const uint8_t attribute = state == CONTROL_GRAYED ? background | EFI_DARKGRAY
                            : focused               ? focusAttribute_
                                                    : Attribute();
  DrawPrompt(LoadHiiString(record.handle, IfrGetPromptToken(record.opcode)), width, attribute);
  AddDirtyRows(row, row + Remaining(height, 1));
  return state;
}

EFI_STATUS PasswordControl::OnAction(TEXT_ACTION& action) {
  if (CodeFor(action) != BROWSER_ACTION_SELECT || record.Has(CONTROL_FLAG_READ_ONLY)) return EFI_UNSUPPORTED;
  RunPasswordChange();
  return EFI_SUCCESS;
}

bool PasswordControl::IsDrivePassword() const { return record.variable == SETUP_VAR_HDD_SECURITY; }

bool PasswordControl::PasswordControlHasValue() const {
  if (IsDrivePassword()) return ApplyHddPasswordControl(record, std::nullopt) == EFI_SUCCESS;
  return !GetControlString(record).empty();
}

bool PasswordControl::VerifyCurrentPassword(std::u16string_view text) const {
  if (IsDrivePassword()) return ApplyHddPasswordControl(record, text) == EFI_SUCCESS;
  return PasswordMatches(text, GetControlBytes(record), IsBrowserEncodedPassword(record));
}

std::optional<SecretText> PasswordControl::PromptPasswordPopup(uint16_t prompt) const {
  SyntheticOpcode opcode;
  ControlRecord question = opcode.Copy(record, prompt);
  question.handle = DriverHiiHandle;
  TextPopupEdit popup;
  popup.SetMasked(true);
  if (EFI_ERROR(popup.Initialize(question)) || !popup.RunStringEditPopup()) return std::nullopt;
  SecretText text(popup.Text().Capacity(), popup.Text().View());
  if (IsBrowserEncodedPassword(record)) UpperCaseAsciiLetters(text.Units());
  return text;
}

std::optional<SecretText> PasswordControl::AskForNewPassword(bool hasPassword) const {
  std::optional<SecretText> password = PromptPasswordPopup(STR_CREATE_NEW_PASSWORD);
  // A drive has rules of its own for empty and short passwords.
  while (password && !IsDrivePassword() && password->IsEmpty() && hasPassword) {
    if (ShowDescriptorMessageBox(MSGBOX_CLEAR_OLD_PASSWORD, MESSAGE_BOX_YES_NO) == kMessageBoxConfirmed)
      return password;
    password = PromptPasswordPopup(STR_CREATE_NEW_PASSWORD);
  }
  if (!password) return std::nullopt;
  if (!IsDrivePassword() && !password->IsEmpty() && password->Length() < IfrGetMinimum(record.opcode)) {
    ShowDescriptorMessageBox(MSGBOX_INVALID_INPUT_RANGE, MESSAGE_BOX_OK);
    return std::nullopt;
  }

  const std::optional<SecretText> confirmation = PromptPasswordPopup(STR_CONFIRM_NEW_PASSWORD);
  if (confirmation && confirmation->View() == password->View()) return password;
  ShowDescriptorMessageBox(MSGBOX_INVALID_PASSWORD, MESSAGE_BOX_OK);
  return std::nullopt;
}

void PasswordControl::RunPasswordChange() {
  if (IsLockedPasswordQuestion(record)) {
    uint8_t selection = 0;
    RunTextMessageBox(LoadDriverString(STR_WARNING).c_str(), LoadDriverString(STR_PASSWORDS_NEED_RESTART).c_str(),
                      MESSAGE_BOX_OK, &selection);
    return;
  }
  const bool hasPassword = PasswordControlHasValue();
  if (hasPassword) {
    const std::optional<SecretText> current = PromptPasswordPopup(STR_ENTER_CURRENT_PASSWORD);
    if (!current) return;
    if (!VerifyCurrentPassword(current->View())) {
      ShowDescriptorMessageBox(MSGBOX_INVALID_PASSWORD, MESSAGE_BOX_OK);
      return;
    }
  }
  if (const std::optional<SecretText> password = AskForNewPassword(hasPassword)) Store(*password);
}

void PasswordControl::Store(const SecretText& password) {
  if (!HasCallback()) return;
  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  if (question.IsInteractive()) {
    SnapshotValueBuffer(question, password.Padded());
    SnapshotControlValue(&question);
  }
  Report({.kind = CONTROL_EVENT_PASSWORD,
          .variable = question.variable,
          .offset = IfrGetStorageOffset(question),
          .value = password.Padded()});
  RefreshHddSecurityVariable();
  if (question.IsInteractive()) InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
}
