// The fixed points at which the driver calls out to board-specific code. Raise a hook through its entry operation;
// which handlers run, and in which order, is the business of the HookTable alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/hooks/input.h"

struct MessageBoxDescriptor;

enum HOOK_ID : uint32_t {
  HOOK_SHOW_POST_LOGO = 0xFFFF0001,
  HOOK_CHECK_BOOT_PASSWORD = 0xFFFF0002,
  HOOK_BEFORE_SETUP_ENTRY = 0xFFFF0003,
  HOOK_BEFORE_BOOT = 0xFFFF0004,
  HOOK_INIT_COMPLETE = 0xFFFF0005,
  HOOK_POST_START = 0xFFFF0006,
  HOOK_MAP_KEY_TO_ACTION = 0xFFFF0007,
  HOOK_POLL_POST_KEYS = 0xFFFF0008,
  HOOK_BEFORE_LEGACY_BOOT = 0xFFFF0009,
  HOOK_AFTER_LEGACY_BOOT = 0xFFFF000A,
  HOOK_BEFORE_UEFI_BOOT = 0xFFFF000B,
  HOOK_AFTER_UEFI_BOOT = 0xFFFF000C,
  HOOK_AFTER_SAVE = 0xFFFF000D,
  HOOK_AFTER_LOAD_DEFAULTS = 0xFFFF000E,
  HOOK_POST_WAIT_TICK = 0xFFFF000F,
  HOOK_RESERVED_10 = 0xFFFF0010,
  HOOK_RESERVED_11 = 0xFFFF0011,
  HOOK_RESERVED_12 = 0xFFFF0012,
  HOOK_RESERVED_13 = 0xFFFF0013,
  HOOK_ENCODE_PASSWORD = 0xFFFF0014,
  HOOK_GET_CONTROL_COLORS = 0xFFFF0015,
  HOOK_KEY_REJECTED = 0xFFFF0016,
  HOOK_AFTER_RESTORE_USER_DEFAULTS = 0xFFFF0017,
  HOOK_DEFAULT_ORDERS_BUILT = 0xFFFF0018,
  HOOK_AFTER_DISCARD = 0xFFFF0019,
  HOOK_VALUE_CHANGED = 0xFFFF001A,
  HOOK_SHOW_BOOT_POPUP = 0xFFFF001B,
  HOOK_BOOT_POPUP_SELECTION = 0xFFFF001C,
  HOOK_LOAD_OPTIMIZED_DEFAULTS = 0xFFFF001D,
  HOOK_BEFORE_RESET = 0xFFFF001E,
  HOOK_MAP_MOUSE_TO_ACTION = 0xFFFF001F,
  HOOK_BEFORE_BOOT_SELECTED = 0xFFFF0020,
  HOOK_POST_SCREEN_READY = 0xFFFF0021,
  HOOK_SETUP_ENTERED = 0xFFFF0022,
  HOOK_POST_SCREEN_REDRAWN = 0xFFFF0023,
  HOOK_RESERVED_24 = 0xFFFF0024,
  HOOK_LOGO_REMOVED = 0xFFFF0025,
  HOOK_SETUP_ENTERED_LATE = 0xFFFF0026,
  HOOK_RESERVED_27 = 0xFFFF0027,
};

// Calls the handlers of a hook without arguments, or `fallback` when the table has no run for it.
void RunHookHandlers(HOOK_ID id, void (*fallback)() = nullptr);

void HookShowPostLogo();
void HookBeforeSetupEntry();
void HookBeforeBoot();
void HookInitComplete();
void HookPostStart();
void HookPollPostKeys();
void HookBeforeLegacyBoot();
void HookAfterLegacyBoot();
void HookBeforeUefiBoot();
void HookAfterUefiBoot();
void HookAfterLoadDefaults();
void HookPostWaitTick();
void HookKeyRejected();
void HookAfterRestoreUserDefaults();
void HookDefaultOrdersBuilt();
void HookAfterDiscard();
void HookValueChanged();
void HookShowBootPopup();
void HookBootPopupSelection();
void HookBeforeReset();
void HookBeforeBootSelected();
void HookPostScreenReady();
void HookSetupEntered();
void HookPostScreenRedrawn();
void HookLogoRemoved();
void HookSetupEnteredLate();
void HookReserved27();

// True when any handler says so; all of them run.
bool HookCheckBootPassword();
// All handlers run; the first failure is the answer, since what they store belongs to the save.
EFI_STATUS HookAfterSave();
// Encodes a UTF-16 password in place.
void HookEncodePassword(std::span<uint8_t> password);
// `defaults` is a VariableCache. Asks first when a confirmation is given.
void HookLoadOptimizedDefaults(const std::vector<std::vector<uint8_t>>& defaults,
                               const MessageBoxDescriptor* confirmation);

// The last handler's answer counts.
BROWSER_ACTION HookMapKeyToAction(const TextKeyRecord& key);
BROWSER_ACTION HookMapMouseToAction(const TextPointerRecord& pointer);
ControlColors HookGetControlColors();

// Free for a board's own use; this driver never raises them.
uint64_t HookReserved10(uint64_t argument);
uint64_t HookReserved11(uint64_t argument);
uint64_t HookReserved12(uint64_t argument);
uint64_t HookReserved13(uint64_t argument);
void HookReserved24(uint64_t first, uint64_t second);
