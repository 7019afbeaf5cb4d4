// The performance profiles that the memory modules offer.
#pragma once

#include "platform/uefi/types.h"

struct BoardFeatureProtocol {
  static constexpr EFI_GUID kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;

  // Bits of GetSupport().
  static constexpr uint8_t kFirstProfile = 1;
  static constexpr uint8_t kSecondProfile = 2;
  static constexpr uint8_t kNoSelection = 0xFF;

  uint8_t (*GetSupport)();
  // `index` counts the supported profiles; the one after the last turns them off.
  void (*Select)(uint8_t index);
  // The index, or kNoSelection. It also brings `description` up to date.
  void (*GetSelection)(uint8_t* index);
  char16_t description[64];
};
