// Texts about the processor, the memory and the monitor's readings. A reading out of its range is in the warning
// colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class SystemSummaryIndex : int32_t {
  kBoardAndVersion,
  kProcessorName,
  kProcessorClock,
  kBaseClock,
  kProcessorRatio,
  kCoreVoltage,
  kProcessorTemperature,
  kBoardTemperature,
  kMemorySizeAndClock,
  kMemoryClock,
  kMemoryVoltage,
  kUnusedVoltage,
  kMemorySize,
  kRail3V3,
  kRail5V,
  kRail12V,
  kProcessorFan,
  kChassisFan1,
  kChassisFan2,
  kProcessorOptionalFan = 21,
};

// Nothing for an index without a text, and while "Setup" or "Sylfa" is not cached. For a fan, `rpm` gets its speed.
std::optional<std::u16string> GetSystemSummaryText(SystemSummaryIndex index, int64_t* rpm = nullptr);

std::u16string GetDimmSlotText(size_t slot);
