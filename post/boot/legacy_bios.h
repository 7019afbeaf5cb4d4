// The legacy BIOS, where the platform has one, and its table of boot devices.
#pragma once

#include <optional>
#include <span>

#include "platform/uefi/legacy_bios.h"

// Null without one.
EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios();

struct BbsInfo {
  std::span<HDD_INFO> drives;
  std::span<BBS_TABLE> table;

  // Null for an index beyond the table, which variables may well hold.
  BBS_TABLE* Entry(size_t index) const { return index < table.size() ? &table[index] : nullptr; }
  EFI_HANDLE Handle(size_t index) const { return index < table.size() ? table[index].Handle : nullptr; }
};

std::optional<BbsInfo> GetBbsInfo();
