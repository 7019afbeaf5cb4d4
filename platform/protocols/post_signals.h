// What the power-on flow tells other drivers. Each GUID is installed as a protocol and uninstalled at once, so a driver
// listens with RegisterProtocolNotify.
#pragma once

#include "platform/uefi/types.h"

inline constexpr EFI_GUID POST_NOTICE_SIGNAL_GUID = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;
inline constexpr EFI_GUID POST_WAIT_START_SIGNAL_GUID = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
inline constexpr EFI_GUID POST_WAIT_END_SIGNAL_GUID = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
inline constexpr EFI_GUID SETUP_FROM_POST_EXIT_SIGNAL_GUID = "03CCB061-CDA8-4C45-9609-ECDBCFD9E239"_guid;
inline constexpr EFI_GUID FIRST_BOOT_ATTEMPT_SIGNAL_GUID = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;
inline constexpr EFI_GUID BOOT_FALLBACK_SIGNAL_GUID = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;
inline constexpr EFI_GUID BOOT_IMAGE_START_SIGNAL_GUID = "6F1D83B9-52C7-4E0A-B395-7A08CE41D26B"_guid;
inline constexpr EFI_GUID BOOT_ATTEMPT_END_SIGNAL_GUID = "A8254C70-E3B1-4976-8D0F-19C6B57E3AD4"_guid;

inline constexpr EFI_GUID PASSWORD_PROMPT_START_SIGNAL_GUID = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
inline constexpr EFI_GUID PASSWORD_PROMPT_END_SIGNAL_GUID = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;
inline constexpr EFI_GUID USER_LOGIN_SIGNAL_GUID = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
inline constexpr EFI_GUID ADMIN_LOGIN_SIGNAL_GUID = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
inline constexpr EFI_GUID LOGIN_FAILED_SIGNAL_GUID = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;

// This one stays installed for as long as an entry that the user picked from a boot menu is being started.
inline constexpr EFI_GUID BOOT_SELECTED_PROTOCOL_GUID = "4BE97A15-C06D-4382-A7E1-D35F2860B9CE"_guid;

// Reported through the status-code protocol.
inline constexpr uint32_t kStatusCodeInvalidPassword = 0x03050001;
inline constexpr uint32_t kStatusCodePasswordPrompt = 0x03050006;
inline constexpr uint32_t kStatusCodeLoadingBootOption = 0x03051001;
inline constexpr uint32_t kStatusCodeBootLoadFailed = 0x03051002;
inline constexpr uint32_t kStatusCodeBootStartFailed = 0x03051003;
