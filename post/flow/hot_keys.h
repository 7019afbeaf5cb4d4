// The keys that steer the boot: DEL, F2 and "." for setup, F8 for the boot menu, TAB for the text screen, and Key####.
#pragma once

#include <optional>

#include "platform/uefi/types.h"

// The Boot#### that the last Key#### hot key asked for.
inline std::optional<uint16_t> HotKeyBootOption;

// Handles HOOK_POLL_POST_KEYS. The first request wins: no key is read while one is pending.
EFI_STATUS PollPostHotKeys();

// Raises HOOK_POLL_POST_KEYS every half second, until the flow polls for itself.
void StartPostHotKeyTimer();
EFI_STATUS StopPostHotKeyTimer();

// Handles HOOK_INIT_COMPLETE.
EFI_STATUS InstallPostKeyStateProtocol();
