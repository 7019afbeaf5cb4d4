// The scalar types, GUIDs and status codes that every UEFI interface is made of.
//
// Both builds call firmware functions with the compiler's default convention: MinGW's is the one that UEFI prescribes,
// and on the host the simulated firmware is compiled like the rest.
#pragma once

#include <cstddef>
#include <cstdint>

using EFI_STATUS = uint64_t;
using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_TPL = size_t;
using EFI_LBA = uint64_t;
using EFI_PHYSICAL_ADDRESS = uint64_t;

// Byte-aligned, because most GUIDs are met inside packed records and are passed on by address from there.
struct [[gnu::packed]] EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend constexpr bool operator==(const EFI_GUID& a, const EFI_GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (size_t i = 0; i < sizeof a.Data4; ++i) {
      if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
  }
};
static_assert(sizeof(EFI_GUID) == 16);

// A GUID in registry format: "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid. A malformed one does not compile.
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
  const auto field = [text](size_t start, size_t digits) {
    uint32_t value = 0;
    for (size_t i = start; i < start + digits; ++i) {
      const char lower = static_cast<char>(text[i] | 0x20);
      const bool decimal = text[i] >= '0' && text[i] <= '9';
      if (!decimal && (lower < 'a' || lower > 'f')) __builtin_trap();
      value = value * 16 + static_cast<uint32_t>(decimal ? text[i] - '0' : lower - 'a' + 10);
    }
    return value;
  };
  if (length != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') __builtin_trap();
  EFI_GUID guid{field(0, 8), static_cast<uint16_t>(field(9, 4)), static_cast<uint16_t>(field(14, 4)), {}};
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(field((i < 2 ? 19 : 20) + 2 * i, 2));
  return guid;
}

struct EFI_TIME {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Pad1;
  uint32_t Nanosecond;
  int16_t TimeZone;
  uint8_t Daylight;
  uint8_t Pad2;

  bool operator==(const EFI_TIME&) const = default;
};
static_assert(sizeof(EFI_TIME) == 16);

constexpr int16_t EFI_UNSPECIFIED_TIMEZONE = 0x07FF;

struct EFI_MAC_ADDRESS {
  uint8_t Addr[32];
};

struct EFI_IPv4_ADDRESS {
  uint8_t Addr[4];
};

constexpr EFI_STATUS EFI_ERROR_BIT = uint64_t{1} << 63;

constexpr bool EFI_ERROR(EFI_STATUS status) { return (status & EFI_ERROR_BIT) != 0; }

constexpr EFI_STATUS EFI_SUCCESS = 0;
constexpr EFI_STATUS EFI_LOAD_ERROR = EFI_ERROR_BIT | 1;
constexpr EFI_STATUS EFI_INVALID_PARAMETER = EFI_ERROR_BIT | 2;
constexpr EFI_STATUS EFI_UNSUPPORTED = EFI_ERROR_BIT | 3;
constexpr EFI_STATUS EFI_BAD_BUFFER_SIZE = EFI_ERROR_BIT | 4;
constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = EFI_ERROR_BIT | 5;
constexpr EFI_STATUS EFI_NOT_READY = EFI_ERROR_BIT | 6;
constexpr EFI_STATUS EFI_DEVICE_ERROR = EFI_ERROR_BIT | 7;
constexpr EFI_STATUS EFI_WRITE_PROTECTED = EFI_ERROR_BIT | 8;
constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = EFI_ERROR_BIT | 9;
constexpr EFI_STATUS EFI_VOLUME_CORRUPTED = EFI_ERROR_BIT | 10;
constexpr EFI_STATUS EFI_VOLUME_FULL = EFI_ERROR_BIT | 11;
constexpr EFI_STATUS EFI_NO_MEDIA = EFI_ERROR_BIT | 12;
constexpr EFI_STATUS EFI_MEDIA_CHANGED = EFI_ERROR_BIT | 13;
constexpr EFI_STATUS EFI_NOT_FOUND = EFI_ERROR_BIT | 14;
constexpr EFI_STATUS EFI_ACCESS_DENIED = EFI_ERROR_BIT | 15;
constexpr EFI_STATUS EFI_NO_RESPONSE = EFI_ERROR_BIT | 16;
constexpr EFI_STATUS EFI_NO_MAPPING = EFI_ERROR_BIT | 17;
constexpr EFI_STATUS EFI_TIMEOUT = EFI_ERROR_BIT | 18;
constexpr EFI_STATUS EFI_NOT_STARTED = EFI_ERROR_BIT | 19;
constexpr EFI_STATUS EFI_ALREADY_STARTED = EFI_ERROR_BIT | 20;
constexpr EFI_STATUS EFI_ABORTED = EFI_ERROR_BIT | 21;
constexpr EFI_STATUS EFI_ICMP_ERROR = EFI_ERROR_BIT | 22;
constexpr EFI_STATUS EFI_TFTP_ERROR = EFI_ERROR_BIT | 23;
constexpr EFI_STATUS EFI_PROTOCOL_ERROR = EFI_ERROR_BIT | 24;
constexpr EFI_STATUS EFI_INCOMPATIBLE_VERSION = EFI_ERROR_BIT | 25;
constexpr EFI_STATUS EFI_SECURITY_VIOLATION = EFI_ERROR_BIT | 26;
constexpr EFI_STATUS EFI_CRC_ERROR = EFI_ERROR_BIT | 27;
constexpr EFI_STATUS EFI_END_OF_MEDIA = EFI_ERROR_BIT | 28;
constexpr EFI_STATUS EFI_END_OF_FILE = EFI_ERROR_BIT | 31;
constexpr EFI_STATUS EFI_INVALID_LANGUAGE = EFI_ERROR_BIT | 32;
constexpr EFI_STATUS EFI_COMPROMISED_DATA = EFI_ERROR_BIT | 33;

constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;
constexpr EFI_STATUS EFI_WARN_DELETE_FAILURE = 2;
constexpr EFI_STATUS EFI_WARN_WRITE_FAILURE = 3;
constexpr EFI_STATUS EFI_WARN_BUFFER_TOO_SMALL = 4;
