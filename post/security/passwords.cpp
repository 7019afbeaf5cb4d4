#include "post/security/passwords.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "engine/util/system.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_password_policy.h"
#include "platform/protocols/post_screen_delegate.h"
#include "platform/protocols/post_signals.h"
#include "post/security/hdd_security.h"
#include "post/security/password_encoding.h"
#include "textui/input/keys.h"
#include "textui/popups/prompt.h"
#include "textui/screen/screen_buffer.h"
#include "textui/secret_text.h"
#include "textui/upcalls.h"

namespace {

constexpr size_t kAttempts = 3;
constexpr VariableId kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};

const BootPasswordPolicyProtocol* bootPasswordPolicy = nullptr;

AccessLevel LevelOfPassword(std::u16string_view text) {
  const std::optional<SetupPasswordRecord> record = ReadPasswordRecord();
  if (!record) return AccessLevel::kNone;
  if (PasswordMatches(text, record->administrator)) return AccessLevel::kAdministrator;
  if (!PasswordMatches(text, record->user)) return AccessLevel::kNone;
  return IsPasswordStored(record->administrator) ? AccessLevel::kUser : AccessLevel::kAdministrator;
}

AccessLevel AskForPassword(size_t attempts, size_t width, PromptField field) {
  while (attempts != 0) {
    SecretText text(SetupPasswordRecord::kMaximumLength);
    const EFI_STATUS status = ReadPasswordField(text.Units(), field);
    if (status == EFI_ABORTED) continue;
    if (status == EFI_TIMEOUT) break;
    if (const AccessLevel level = LevelOfPassword(text.View()); level != AccessLevel::kNone) return level;
    text.Clear();
    ShowPromptLine(width, STR_INVALID_PASSWORD, field, --attempts != 0);
  }
  return AccessLevel::kNone;
}

void LogInOrHalt(PasswordCheck check) {
  if (PostScreenDelegateProtocol* delegate = LocatePostScreenDelegate()) {
    uint64_t attempts = kAttempts;
    SetSystemAccessLevel(static_cast<AccessLevel>(delegate->CheckPassword(check, &attempts, nullptr)));
  } else {
    PromptPostPassword(kAttempts);
  }
  if (SystemAccessLevel != AccessLevel::kNone) return;
  for (;;) WaitForKeyStroke();
}

}  // namespace

std::optional<SetupPasswordRecord> ReadPasswordRecord() {
  Bytes value = SetupVarCacheCopy(SETUP_VAR_PASSWORDS);
  if (value.size() != sizeof(SetupPasswordRecord)) value = SetupVarRead(SETUP_VAR_PASSWORDS);
  if (value.size() != sizeof(SetupPasswordRecord)) return std::nullopt;
  return ReadAt<SetupPasswordRecord>(value);
}

InstalledPasswords GetInstalledPasswords() {
  const std::optional<SetupPasswordRecord> record = ReadPasswordRecord();
  if (!record) return {};
  return {.user = IsPasswordStored(record->user), .administrator = IsPasswordStored(record->administrator)};
}

void SetSystemAccessLevel(AccessLevel level) {
  SystemAccessLevel = level;
  if (level == AccessLevel::kNone) return;
  // A copy that an operating system left would refuse the write, and the forms would show its level.
  uint32_t attributes = 0;
  if (ReadVariable(kSystemAccess, &attributes) && attributes != kVolatileBootOnly) DeleteVariable(kSystemAccess);
  WriteVariableAs(kSystemAccess, kVolatileBootOnly, uint8_t{level == AccessLevel::kUser});
}

AccessLevel PromptPostPassword(size_t attempts) {
  SignalProtocolGuid(PASSWORD_PROMPT_START_SIGNAL_GUID);
  SendStatusCode(EFI_PROGRESS_CODE, kStatusCodePasswordPrompt);
  HookPollPostKeys();
  DropPendingKeys();
  SavedScreen screen = SaveScreenBuffer();

  const size_t width =
      std::max(GetHiiStringColumns(DriverHiiHandle, STR_INVALID_PASSWORD), SetupPasswordRecord::kMaximumLength);
  const PromptField field = DrawPromptFrame(STR_ENTER_PASSWORD, width);
  const AccessLevel level = AskForPassword(attempts, width, field);
  if (level == AccessLevel::kNone) {
    SignalProtocolGuid(LOGIN_FAILED_SIGNAL_GUID);
    SendStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kStatusCodeInvalidPassword);
    ShowPromptLine(width, STR_INVALID_PASSWORD, field, false);
    // The system halts next, and the screen should go on saying why.
    screen.reset();
  } else {
    ClearScreen();
    FlushScreenBuffer();
    SetSystemAccessLevel(level);
    SignalProtocolGuid(level == AccessLevel::kUser ? USER_LOGIN_SIGNAL_GUID : ADMIN_LOGIN_SIGNAL_GUID);
  }
  SignalProtocolGuid(PASSWORD_PROMPT_END_SIGNAL_GUID);
  RestoreScreenBuffer(std::move(screen));
  return level;
}

bool CheckBootPassword() {
  if (SystemAccessLevel != AccessLevel::kNone || !GetInstalledPasswords().user) return false;
  LogInOrHalt(PasswordCheck::kBoot);
  return true;
}

bool CheckUserPasswordHook() {
  const bool skipped = bootPasswordPolicy && bootPasswordPolicy->SkipCheck && bootPasswordPolicy->ForceCheck != 1 &&
                       !ReadVariableAs<uint8_t>({kCheckUserPasswordName, kCheckUserPasswordGuid}).value_or(0);
  return !skipped && CheckBootPassword();
}

void CheckSetupPassword() {
  if (SystemAccessLevel != AccessLevel::kNone) return;
  if (!GetInstalledPasswords().administrator) return SetSystemAccessLevel(AccessLevel::kAdministrator);
  LogInOrHalt(PasswordCheck::kSetup);
}

EFI_STATUS LocateBootPasswordPolicy() {
  bootPasswordPolicy = LocateProtocol<BootPasswordPolicyProtocol>();
  return bootPasswordPolicy ? EFI_SUCCESS : EFI_NOT_FOUND;
}

bool RegisterHddSecurityNotify() {
  Event event;
  if (HddSecurityNotifyArmed ||
      EFI_ERROR(event.NotifyOnProtocol(HDD_SECURITY_READY_PROTOCOL_GUID, OnHddSecurityInstalled))) {
    return false;
  }
  HddSecurityNotifyArmed = true;
  gBS->SignalEvent(event.Release());
  return false;
}
