// The PI status-code channel: progress codes, error codes and debug text.
#pragma once

#include "platform/uefi/types.h"

constexpr uint32_t EFI_PROGRESS_CODE = 1;
constexpr uint32_t EFI_ERROR_CODE = 2;
constexpr uint32_t EFI_DEBUG_CODE = 3;
constexpr uint32_t EFI_ERROR_MINOR = 0x40000000;
constexpr uint32_t EFI_ERROR_MAJOR = 0x80000000;

struct EFI_STATUS_CODE_DATA {
  uint16_t HeaderSize;
  uint16_t Size;
  EFI_GUID Type;
};
static_assert(sizeof(EFI_STATUS_CODE_DATA) == 20);

enum EFI_STRING_TYPE : uint32_t { EfiStringAscii, EfiStringUnicode, EfiStringToken };

struct EFI_STATUS_CODE_STRING_DATA {
  static constexpr EFI_GUID kGuid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;

  EFI_STATUS_CODE_DATA DataHeader;
  EFI_STRING_TYPE StringType;
  const char* Ascii;
};
static_assert(sizeof(EFI_STATUS_CODE_STRING_DATA) == 32);

struct EFI_STATUS_CODE_RUNTIME_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  EFI_STATUS(*ReportStatusCode)
  (uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller, const EFI_STATUS_CODE_DATA* data);
};
