// The user and administrator passwords, and the prompts that turn them into an access level.
#pragma once

#include <array>
#include <optional>

#include "engine/post_state.h"
#include "platform/uefi/types.h"

enum class QuietBoot : uint8_t { kTextScreen = 0, kLogo = 1, kNativeResolutionLogo = 2 };

struct SetupPasswordRecord {
  static constexpr const char16_t* kName = u"KWOQBXSetup";
  static constexpr EFI_GUID kGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;
  static constexpr size_t kMaximumLength = 20;

  std::array<uint8_t, kMaximumLength * sizeof(char16_t)> user;
  std::array<uint8_t, kMaximumLength * sizeof(char16_t)> administrator;
  QuietBoot quietBoot;
};
static_assert(sizeof(SetupPasswordRecord) == 81);

// As it is being edited, else as it is stored. Nothing when it is missing or of another size.
std::optional<SetupPasswordRecord> ReadPasswordRecord();

struct InstalledPasswords {
  bool user = false;
  bool administrator = false;
};
InstalledPasswords GetInstalledPasswords();

// Also tells the forms, through the "SystemAccess" variable.
void SetSystemAccessLevel(AccessLevel level);

// Sets and returns the level that the user earns within the attempts.
AccessLevel PromptPostPassword(size_t attempts);

// These ask when a password is due, and never return once the attempts are used up. The first two handle
// HOOK_CHECK_BOOT_PASSWORD and return whether they asked; the third handles HOOK_BEFORE_SETUP_ENTRY.
bool CheckBootPassword();
bool CheckUserPasswordHook();
void CheckSetupPassword();

// Keeps the board's BootPasswordPolicyProtocol for CheckUserPasswordHook.
EFI_STATUS LocateBootPasswordPolicy();

// Handles HOOK_CHECK_BOOT_PASSWORD: has locked drives prompted for as they turn up.
bool RegisterHddSecurityNotify();
inline bool HddSecurityNotifyArmed = false;
