#include "gui/pages/dialogs/password_dialog.h"

#include <algorithm>
#include <optional>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/dialogs/confirm_dialog.h"
#include "gui/pages/styles.h"
#include "platform/base/bytes.h"
#include "post/security/hdd_security.h"
#include "post/security/password_encoding.h"
#include "post/security/password_lock.h"
#include "textui/secret_text.h"

namespace {

enum class PasswordResult { kNotStored, kStored, kClearRequested, kInvalid, kWrongCurrentPassword };

struct PasswordEntries {
  std::u16string current;
  std::u16string fresh;
  std::u16string confirmation;
};

ItemTree PasswordDialog;
// A copy, because the page that the question came from may be rebuilt while the dialog is open.
ControlRecord PasswordQuestion;
PasswordEntries Entries;
bool OldPasswordRequired = false;

bool IsDrivePassword() { return PasswordQuestion.variable == SETUP_VAR_HDD_SECURITY; }

bool HasStoredPassword() {
  if (IsDrivePassword()) return !EFI_ERROR(ApplyHddPasswordControl(PasswordQuestion, std::nullopt));
  Bytes stored = GetControlBytes(PasswordQuestion);
  const bool present = ReadPadded<char16_t>(stored) != 0;
  Wipe(stored);
  return present;
}

bool IsCurrentPassword(std::u16string_view text) {
  if (IsDrivePassword()) return !EFI_ERROR(ApplyHddPasswordControl(PasswordQuestion, text));
  Bytes stored = GetControlBytes(PasswordQuestion);
  const bool matches = PasswordMatches(text, stored, IsBrowserEncodedPassword(PasswordQuestion));
  Wipe(stored);
  return matches;
}

bool StorePassword(std::u16string_view text) {
  const ControlRecord& question = PasswordQuestion;
  const size_t width = IfrGetStorageWidth(question.opcode);
  const SecretText plain(width / sizeof(char16_t), text);
  SnapshotValueBuffer(question, plain.Padded());
  SnapshotControlValue(&question);

  EFI_STATUS status = SetHddPasswordControl(question, text);
  // A drive that refuses its password must not appear to have taken it.
  if (EFI_ERROR(status) && !IsDrivePassword()) {
    const bool encode = IsBrowserEncodedPassword(question) && !text.empty();
    status =
        encode ? SetControlBytes(question, EncodePasswordCopy(text, width)) : SetControlBytes(question, plain.Padded());
  }
  RefreshHddSecurityVariable();
  if (question.IsInteractive()) InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
  return !EFI_ERROR(status);
}

PasswordResult ValidatePasswordEntries() {
  if (IsBrowserEncodedPassword(PasswordQuestion)) {
    for (std::u16string* text : {&Entries.current, &Entries.fresh, &Entries.confirmation}) UpperCaseAsciiLetters(*text);
  }
  if (!Entries.current.empty()) {
    if (!IsCurrentPassword(Entries.current)) return PasswordResult::kWrongCurrentPassword;
    const bool nothingNew = Entries.fresh.empty() && Entries.confirmation.empty();
    if (nothingNew) return IsDrivePassword() ? PasswordResult::kInvalid : PasswordResult::kClearRequested;
  } else if (OldPasswordRequired) {
    return PasswordResult::kInvalid;
  }

  const size_t length = Entries.fresh.size();
  const bool fits =
      length >= IfrGetMinimum(PasswordQuestion.opcode) && length <= IfrGetMaximum(PasswordQuestion.opcode);
  if (!fits || Entries.fresh != Entries.confirmation) return PasswordResult::kInvalid;
  return StorePassword(Entries.fresh) ? PasswordResult::kStored : PasswordResult::kNotStored;
}

void ClosePasswordDialog() {
  FreePasswordEntries();
  RefreshListItems(CurrentControlsTree(), /*withPrompts=*/true);
  GoToPreviousPage();
}

void PasswordDialogOk() {
  const PasswordResult result = ValidatePasswordEntries();
  FreePasswordEntries();
  switch (result) {
    case PasswordResult::kStored: return ClosePasswordDialog();
    case PasswordResult::kClearRequested: return ShowConfirmDialog(MSGBOX_CLEAR_OLD_PASSWORD, CONFIRM_CLEAR_PASSWORD);
    case PasswordResult::kInvalid: return ShowConfirmDialog(MSGBOX_INVALID_PASSWORD, CONFIRM_RETRY_PASSWORD);
    case PasswordResult::kWrongCurrentPassword:
      return ShowConfirmDialog(STR_ERROR, STR_INVALID_CURRENT_PASSWORD, CONFIRM_RETRY_PASSWORD);
    case PasswordResult::kNotStored: return RetryPasswordDialog();
  }
}

void AppendEntry(EFI_STRING_ID label, std::u16string& text, int32_t y) {
  const TextFieldBinding field{.text = &text, .maxLength = IfrGetMaximum(PasswordQuestion.opcode), .secret = true};
  AppendItem(*PasswordDialog, WIDGET_TEXT, ItemBinding{label}, At(200, y - 5, 246, 40) + TextStyle(15));
  AppendItem(*PasswordDialog, WIDGET_EDIT_BOX, field, At(456, y, 280, 30) + EditBoxStyle(15));
}

void BuildPasswordDialog() {
  PasswordDialog = BuildDialogFrame(ClosePasswordDialog);
  PasswordDialog->hidesKeyboard = true;
  // A function key would leave the dialog with the entries still in memory.
  PasswordDialog->descriptor.As<PageBinding>()->key = [] {};

  AppendItem(*PasswordDialog, WIDGET_TEXT, ItemBinding{STR_ENTER_PASSWORD}, TextStyle(25) + Wrapped(200, 244, 600));
  if (OldPasswordRequired) AppendEntry(STR_ENTER_CURRENT_PASSWORD, Entries.current, 330);
  AppendEntry(STR_CREATE_NEW_PASSWORD, Entries.fresh, 380);
  AppendEntry(STR_CONFIRM_NEW_PASSWORD, Entries.confirmation, 430);
  AppendItem(*PasswordDialog, WIDGET_BUTTON, ItemBinding{STR_OK, PasswordDialogOk},
             At(500, 526, 100, 36) + DialogButtonStyle(), DIALOG_OK);
  AppendItem(*PasswordDialog, WIDGET_BUTTON, ItemBinding{STR_CANCEL, ClosePasswordDialog},
             At(636, 526, 100, 36) + DialogButtonStyle(), DIALOG_CANCEL);
}

}  // namespace

void OpenPasswordDialog(const ControlRecord& question) {
  // Rather than a change that the save would lose.
  if (IsLockedPasswordQuestion(question))
    return ShowConfirmDialog(STR_WARNING, STR_PASSWORDS_NEED_RESTART, CONFIRM_NOTICE);
  PasswordQuestion = question;
  RetryPasswordDialog();
}

void RetryPasswordDialog() {
  FreePasswordEntries();
  OldPasswordRequired = HasStoredPassword();
  BuildPasswordDialog();
  ShowPage(PasswordDialog);
}

void ClearQuestionPassword() {
  StorePassword({});
  ClosePasswordDialog();
}

void FreePasswordEntries() {
  for (std::u16string* text : {&Entries.current, &Entries.fresh, &Entries.confirmation}) Wipe(*text);
  // The boxes keep what was typed into them too, and the dialog stays built after it closes.
  if (!PasswordDialog) return;
  PasswordDialog->ForEach([](ItemNode& item) {
    if (item.descriptor.As<TextFieldBinding>()) UpdateItemValue(item);
  });
}
