// What setup tells other drivers. Each GUID is installed as a protocol and uninstalled at once, so a driver listens
// with RegisterProtocolNotify.
#pragma once

#include "platform/uefi/types.h"

inline constexpr EFI_GUID SETUP_ENTRY_SIGNAL_GUID = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
inline constexpr EFI_GUID SETUP_HELPER_READY_SIGNAL_GUID = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;
inline constexpr EFI_GUID VALUES_DISCARDED_SIGNAL_GUID = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
inline constexpr EFI_GUID DEFAULTS_LOADED_SIGNAL_GUID = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;
inline constexpr EFI_GUID BEFORE_SAVE_SIGNAL_GUID = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;
inline constexpr EFI_GUID AFTER_SAVE_SIGNAL_GUID = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;
inline constexpr EFI_GUID BOOT_ORDER_CHANGED_SIGNAL_GUID = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;
