// The settings of one fan, as the fan pages edit them and as the board's fan driver reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/uefi/types.h"

// Installed with the records of the three fans, one after the other, as its interface.
inline constexpr EFI_GUID SylfaFanTableProtocol = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;

enum class FanProfile : uint32_t { kStandard = 0, kSilent = 1, kTurbo = 2, kManual = 3, kFullSpeed = 4 };

// On a chart the same record holds pixels: x in place of the temperatures and y in place of the duties.
struct FanCurve {
  static constexpr size_t kPointCount = 5;
  std::array<uint32_t, kPointCount> temperature;
  std::array<uint32_t, kPointCount> duty;
};

enum class FanOutputMode : uint32_t { kPwm = 0, kDc = 1, kFixed = 2 };

struct FanSettingRecord {
  uint32_t fanNumber;
  FanProfile profile;
  FanOutputMode outputMode;
  uint8_t fanStopSupported;
  uint8_t fanStopOn;
  uint16_t reserved;
  std::array<FanCurve, 5> curves;  // Indexed by FanCurveSlot.
  uint32_t minimumTemperature;
  uint32_t minimumDuty;
};
static_assert(sizeof(FanSettingRecord) == 224 && offsetof(FanSettingRecord, curves) == 16);

// The curves are not stored in the order of the profiles' numbers.
constexpr std::optional<size_t> FanCurveSlot(FanProfile profile) {
  constexpr std::array<size_t, 5> kSlots = {0, 2, 1, 4, 3};
  const auto index = static_cast<size_t>(profile);
  if (index >= kSlots.size()) return std::nullopt;
  return kSlots[index];
}
