// Who runs at each hook, and in which order.
#include "engine/hooks/hook_table.h"

#include "driver/setup_helper.h"
#include "gui/pages/board/hook_handlers.h"
#include "post/boot/boot_popup.h"
#include "post/boot/drive_names.h"
#include "post/flow/boot_flow.h"
#include "post/flow/default_handlers.h"
#include "post/flow/hot_keys.h"
#include "post/policies/hook_handlers.h"
#include "post/policies/os_loader.h"
#include "post/policies/secure_boot_keys.h"
#include "post/screens/logo.h"
#include "post/screens/post_screen.h"
#include "post/security/password_encoding.h"
#include "post/security/passwords.h"
#include "textui/controls/graphical_adaptation.h"

namespace {

// Most hooks have no use for what their handlers return.
template <auto handler>
void IgnoreResult() {
  handler();
}

template <auto... handlers>
Handlers<PlainHook> Run() {
  return {IgnoreResult<handlers>...};
}

BROWSER_ACTION MapKeyCopy(TextKeyRecord key) { return MapKeyToAction(key); }

constexpr WordHook* kNoWordHandler = nullptr;
constexpr WordPairHook* kNoWordPairHandler = nullptr;

}  // namespace

std::vector<HookRun> HookTable = {
    {HOOK_SHOW_POST_LOGO,
     Run<ShowPostLogo, ApplyPendingResetRequest, ShowLargeScreenLogo, SignalConsoleInReady, BlankUhdBoardImage>()},
    {HOOK_CHECK_BOOT_PASSWORD, Handlers<CheckHook>{CheckUserPasswordHook, RegisterHddSecurityNotify}},
    {HOOK_BEFORE_SETUP_ENTRY, Run<CheckSetupPassword, NameBootOptionsByPort, NotifyOsLoaderPolicyAtSetup>()},
    {HOOK_BEFORE_BOOT, Run<>()},
    {HOOK_INIT_COMPLETE, Run<InitPostMessageArea, InstallPostKeyStateProtocol>()},
    {HOOK_POST_START, Run<>()},
    {HOOK_MAP_KEY_TO_ACTION, Handlers<KeyHook>{MapKeyCopy}},
    {HOOK_POLL_POST_KEYS, Run<PollPostHotKeys, RunBoardPostPoll>()},
    {HOOK_BEFORE_LEGACY_BOOT, Run<SelectQuietBootGraphicsMode, ClearLegacyRsdpCopy>()},
    {HOOK_AFTER_LEGACY_BOOT, Run<RelaunchLegacyBootCurrent>()},
    {HOOK_BEFORE_UEFI_BOOT, Run<StopPostTimer, SelectQuietBootGraphicsMode, CopyTablesToLegacyRegion,
                                NotifyBootPolicyBeforeBoot, LaunchOsLoaderFromDisk>()},
    {HOOK_AFTER_UEFI_BOOT, Run<NotifyBootPolicyAfterBoot>()},
    {HOOK_AFTER_SAVE, Handlers<StatusHook>{IncrementSetupUpdateCount}},
    {HOOK_AFTER_LOAD_DEFAULTS, Run<UpdateSecureVarPresent, ApplyTpmPolicyAfterDefaults>()},
    {HOOK_POST_WAIT_TICK, Run<>()},
    {HOOK_RESERVED_10, Handlers<WordHook>{}},
    {HOOK_RESERVED_11, Handlers<WordHook>{}},
    {HOOK_RESERVED_12, Handlers<WordHook>{}},
    {HOOK_RESERVED_13, Handlers<WordHook>{}},
    {HOOK_ENCODE_PASSWORD, Handlers<PasswordHook>{EncodePassword}},
    {HOOK_GET_CONTROL_COLORS, Handlers<ColorsHook>{GetTextControlColors}},
    {HOOK_KEY_REJECTED, Run<>()},
    {HOOK_AFTER_RESTORE_USER_DEFAULTS, Run<>()},
    {HOOK_DEFAULT_ORDERS_BUILT, Run<>()},
    {HOOK_AFTER_DISCARD, Run<UpdateSecureVarPresent>()},
    {HOOK_VALUE_CHANGED, Run<>()},
    {HOOK_SHOW_BOOT_POPUP, Run<RunBootMenuPopup>()},
    {HOOK_BOOT_POPUP_SELECTION, Run<BootPopupSelectionHook>()},
    {HOOK_LOAD_OPTIMIZED_DEFAULTS, Handlers<DefaultsHook>{LoadDefaultsHookDefault}},
    {HOOK_BEFORE_RESET, Run<ClearCmosFlagBeforeReset, ReadAmdSetupBeforeReset, DisableDriveSettingsPreservation>()},
    {HOOK_MAP_MOUSE_TO_ACTION, Handlers<PointerHook>{MapPointerToAction}},
    {HOOK_BEFORE_BOOT_SELECTED, Run<ResetOnFlashUpdateBootMode>()},
    {HOOK_POST_SCREEN_READY, Run<>()},
    {HOOK_SETUP_ENTERED, Run<PrepareSetupEntryPages, AdaptControlsForGraphicalSetup, CacheAmdSetupIfCpu800F00,
                             CacheAmdSetupIfCpu810F00, CacheAmdSetupIfCpu870F00>()},
    {HOOK_POST_SCREEN_REDRAWN, Run<SignalConsoleInReady>()},
    {HOOK_RESERVED_24, Handlers<WordPairHook>{}},
    {HOOK_LOGO_REMOVED, Run<>()},
    {HOOK_SETUP_ENTERED_LATE, Run<PrepareCsmPolicy, InstallSetupHelperProtocol>()},
    {HOOK_RESERVED_27, Run<>()},
};

// The entry operations, each with what runs when a board takes its hook out of the table.

void HookShowPostLogo() { RunHookHandlers(HOOK_SHOW_POST_LOGO, ShowPostLogo); }
void HookBeforeSetupEntry() { RunHookHandlers(HOOK_BEFORE_SETUP_ENTRY, CheckSetupPassword); }
void HookBeforeBoot() { RunHookHandlers(HOOK_BEFORE_BOOT); }
void HookInitComplete() { RunHookHandlers(HOOK_INIT_COMPLETE, IgnoreResult<InitPostMessageArea>); }
void HookPostStart() { RunHookHandlers(HOOK_POST_START); }
void HookPollPostKeys() { RunHookHandlers(HOOK_POLL_POST_KEYS, IgnoreResult<PollPostHotKeys>); }
void HookBeforeLegacyBoot() { RunHookHandlers(HOOK_BEFORE_LEGACY_BOOT); }
void HookAfterLegacyBoot() { RunHookHandlers(HOOK_AFTER_LEGACY_BOOT); }
void HookBeforeUefiBoot() { RunHookHandlers(HOOK_BEFORE_UEFI_BOOT, StopPostTimer); }
void HookAfterUefiBoot() { RunHookHandlers(HOOK_AFTER_UEFI_BOOT); }
void HookAfterLoadDefaults() { RunHookHandlers(HOOK_AFTER_LOAD_DEFAULTS); }
void HookPostWaitTick() { RunHookHandlers(HOOK_POST_WAIT_TICK); }
void HookKeyRejected() { RunHookHandlers(HOOK_KEY_REJECTED); }
void HookAfterRestoreUserDefaults() { RunHookHandlers(HOOK_AFTER_RESTORE_USER_DEFAULTS); }
void HookDefaultOrdersBuilt() { RunHookHandlers(HOOK_DEFAULT_ORDERS_BUILT); }
void HookAfterDiscard() { RunHookHandlers(HOOK_AFTER_DISCARD); }
void HookValueChanged() { RunHookHandlers(HOOK_VALUE_CHANGED); }
void HookShowBootPopup() { RunHookHandlers(HOOK_SHOW_BOOT_POPUP, RunTextBootPopup); }
void HookBootPopupSelection() { RunHookHandlers(HOOK_BOOT_POPUP_SELECTION, BootPopupSelection); }
void HookBeforeReset() { RunHookHandlers(HOOK_BEFORE_RESET); }
void HookBeforeBootSelected() { RunHookHandlers(HOOK_BEFORE_BOOT_SELECTED); }
void HookPostScreenReady() { RunHookHandlers(HOOK_POST_SCREEN_READY); }
void HookSetupEntered() { RunHookHandlers(HOOK_SETUP_ENTERED, PrepareSetupEntryPages); }
void HookPostScreenRedrawn() { RunHookHandlers(HOOK_POST_SCREEN_REDRAWN); }
void HookLogoRemoved() { RunHookHandlers(HOOK_LOGO_REMOVED); }
void HookSetupEnteredLate() { RunHookHandlers(HOOK_SETUP_ENTERED_LATE); }
void HookReserved27() { RunHookHandlers(HOOK_RESERVED_27); }

bool HookCheckBootPassword() {
  const auto* handlers = FindHookHandlers<CheckHook>(HOOK_CHECK_BOOT_PASSWORD);
  if (!handlers) return CheckBootPassword();
  bool asked = false;
  for (CheckHook* handler : *handlers) asked |= handler();
  return asked;
}

EFI_STATUS HookAfterSave() {
  const auto* handlers = FindHookHandlers<StatusHook>(HOOK_AFTER_SAVE);
  if (!handlers) return EFI_SUCCESS;
  EFI_STATUS result = EFI_SUCCESS;
  for (StatusHook* handler : *handlers) {
    const EFI_STATUS status = handler();
    if (!EFI_ERROR(result)) result = status;
  }
  return result;
}

void HookEncodePassword(std::span<uint8_t> password) {
  RunHookHandlersWithArgs(HOOK_ENCODE_PASSWORD, EncodePassword, password);
}

void HookLoadOptimizedDefaults(const VariableCache& defaults, const MessageBoxDescriptor* confirmation) {
  RunHookHandlersWithArgs(HOOK_LOAD_OPTIMIZED_DEFAULTS, LoadDefaultsHookDefault, defaults, confirmation);
}

BROWSER_ACTION HookMapKeyToAction(const TextKeyRecord& key) {
  return RunHookHandlersWithArgs(HOOK_MAP_KEY_TO_ACTION, MapKeyCopy, key);
}

BROWSER_ACTION HookMapMouseToAction(const TextPointerRecord& pointer) {
  return RunHookHandlersWithArgs(HOOK_MAP_MOUSE_TO_ACTION, MapPointerToAction, pointer);
}

ControlColors HookGetControlColors() { return RunHookHandlersWithArgs(HOOK_GET_CONTROL_COLORS, GetTextControlColors); }

uint64_t HookReserved10(uint64_t argument) {
  return RunHookHandlersWithArgs(HOOK_RESERVED_10, kNoWordHandler, argument);
}
uint64_t HookReserved11(uint64_t argument) {
  return RunHookHandlersWithArgs(HOOK_RESERVED_11, kNoWordHandler, argument);
}
uint64_t HookReserved12(uint64_t argument) {
  return RunHookHandlersWithArgs(HOOK_RESERVED_12, kNoWordHandler, argument);
}
uint64_t HookReserved13(uint64_t argument) {
  return RunHookHandlersWithArgs(HOOK_RESERVED_13, kNoWordHandler, argument);
}
void HookReserved24(uint64_t first, uint64_t second) {
  RunHookHandlersWithArgs(HOOK_RESERVED_24, kNoWordPairHandler, first, second);
}
