// Case-insensitive comparison of text, as the firmware's language support defines it.
#pragma once

#include "platform/uefi/types.h"

struct EFI_UNICODE_COLLATION2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;

  intptr_t (*StriColl)(EFI_UNICODE_COLLATION2_PROTOCOL* self, const char16_t* a, const char16_t* b);
  bool (*MetaiMatch)(EFI_UNICODE_COLLATION2_PROTOCOL* self, const char16_t* text, const char16_t* pattern);
  void (*StrLwr)(EFI_UNICODE_COLLATION2_PROTOCOL* self, char16_t* text);
  void (*StrUpr)(EFI_UNICODE_COLLATION2_PROTOCOL* self, char16_t* text);
  void* FatToStr;
  void* StrToFat;
  const char* SupportedLanguages;
};

// The older protocol differs only in its language codes.
struct EFI_UNICODE_COLLATION_PROTOCOL : EFI_UNICODE_COLLATION2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;
};
