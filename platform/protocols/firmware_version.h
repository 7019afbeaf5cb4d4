// The version texts of the firmware's components, kept by the board.
#pragma once

#include "platform/uefi/types.h"

struct FirmwareVersionProtocol {
  static constexpr EFI_GUID kGuid = "8E35C1F4-6A07-4D92-B5E8-0C7F49A3D16E"_guid;

  // Major, minor, build and year, always in the form "5.13.0017.2021".
  static constexpr uint32_t kSetupVersionRecord = 18;

  // The record is ASCII with a terminator, and stays the board's.
  EFI_STATUS (*GetRecord)(uint32_t number, const char** record);
};
