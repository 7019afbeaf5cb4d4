// Where the pictures of the power-on screens come from: BMP or JPEG files, as raw sections of firmware files or from
// other drivers.
#pragma once

#include "platform/protocols/post_manager.h"

inline constexpr EFI_GUID kLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
inline constexpr EFI_GUID kTextScreenLogoFile = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;
// Stands at the bottom of screens on which a line of text would be too small to read.
inline constexpr EFI_GUID kLargeScreenLogoFile = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;

struct EFI_OEM_BADGING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  // Advances `instance`, and fails after the last one. The caller frees `*data`.
  EFI_STATUS(*GetImage)
  (EFI_OEM_BADGING_PROTOCOL* self, uint32_t* instance, uint32_t* format, uint8_t** data, size_t* size,
   Placement* placement, size_t* x, size_t* y);
};
