// A boot flow says how this boot is to go. Hot keys and other drivers choose one by writing the "BootFlow" variable.
#pragma once

#include "platform/uefi/types.h"

enum class BootFlowCode : uint32_t {
  kNormal = 0,
  kStayInSetup = 1,
  kErrorPage = 2,
  kFirmwareUi = 4,
  kNoWait = 5,
  kBootMenu = 6,
  kFastBoot = 7,
  kNoticePage = 9,
  kHotKey = 0xA,
  kBitmap = 0xB,
  kBoardDefined = 0x1005,
  kUpdate = 0xA001,
  kUpdateAgain = 0xA002,
};

// Both hold a BootFlowCode. The second one wins unless it is missing or zero.
inline constexpr const char16_t* kBootFlowName = u"BootFlow";
inline constexpr EFI_GUID kBootFlowGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
inline constexpr const char16_t* kTpmBootFlowName = u"TPMBootFlow";
inline constexpr EFI_GUID kTpmBootFlowGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;

// One byte. The value 1 opens the flash utility at the next boot.
inline constexpr const char16_t* kEnterLumoUpdateName = u"EnterLumoUpdate";
inline constexpr EFI_GUID kEnterLumoUpdateGuid = "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid;

// The picture of BootFlowCode::kBitmap.
struct BootFlowBitmapProtocol {
  static constexpr EFI_GUID kGuid = "3C9A51D6-7E20-4B8F-A4C3-58D1E96B02F7"_guid;

  // Runs once the picture is on the screen.
  EFI_STATUS (*Proceed)();
  // A whole BMP file, which stays the driver's.
  EFI_STATUS (*GetBitmap)(int64_t* x, int64_t* y, const uint8_t** file);
};

// Starts the operating system in the place of the boot options during BootFlowCode::kFastBoot.
struct AlternateBootLauncherProtocol {
  static constexpr EFI_GUID kGuid = "D07B6E42-19A5-4C3D-9F68-B2E4170AC581"_guid;

  EFI_STATUS (*Launch)();
};
