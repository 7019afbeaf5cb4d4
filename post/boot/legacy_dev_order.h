// The format of "LegacyDevOrder": for each legacy group option, the BBS table indexes of its devices in boot order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/uefi/types.h"

inline constexpr const char16_t* kLegacyDevOrderName = u"LegacyDevOrder";
inline constexpr EFI_GUID kLegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;

// The device paths of the legacy devices that were disabled in setup, end to end.
inline constexpr const char16_t* kDisabledDevsName = u"DisabledDevs";
inline constexpr EFI_GUID kBootManagerGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;

struct LegacyGroup {
  // The type, then a 16-bit length that counts itself and the entries.
  static constexpr size_t kHeaderSize = 6;
  // Added to the index of a disabled device. The cached copy has the BootOrderDisabledValue in its place instead.
  static constexpr uint16_t kDisabled = 0xFF00;

  static bool IsDisabled(uint16_t entry) { return entry & kDisabled; }
  static uint16_t BbsIndex(uint16_t entry) { return entry & ~kDisabled; }

  uint32_t type = 0;
  std::vector<uint16_t> entries;

  size_t Size() const { return kHeaderSize + entries.size() * sizeof(uint16_t); }
  void AppendTo(std::vector<uint8_t>& value) const;
};

// The operating system can write the variable, so both give nothing unless every group lies inside the value.
std::optional<LegacyGroup> ParseLegacyGroup(std::span<const uint8_t> value, size_t offset);
std::optional<std::vector<LegacyGroup>> ParseLegacyDevOrder(std::span<const uint8_t> value);

// The stored variable; empty when it is missing.
std::vector<uint8_t> ReadLegacyDevOrder();
