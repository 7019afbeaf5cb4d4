#include "board/hardware/operating_point.h"

#include "generated/board_forms.h"

namespace board {
namespace {

enum CoreVoltageMode : uint8_t { kAuto, kFixed, kOffset };

constexpr OperatingPoint kStock{.baseClock = 100,
                                .ratio = 36,
                                .memoryClock = 2400,
                                .coreVoltage = 1200,
                                .socVoltage = 1000,
                                .memoryVoltage = 1200,
                                .temperatureOffset = 0,
                                .casLatency = 16,
                                .readDelay = 17,
                                .writeDelay = 17,
                                .precharge = 17,
                                .activeTime = 39,
                                .cycleTime = 56};
constexpr uint32_t kPresetRatioStep = 4;
constexpr int32_t kMillivoltsPerRatio = 20;

// A setting of 0 means "Auto".
template <typename T>
void Override(T& value, uint32_t setting) {
  if (setting != 0) value = static_cast<T>(setting);
}

OperatingPoint Choose(const forms::Overclocking& settings) {
  OperatingPoint point = kStock;
  if (settings.memoryProfile < std::size(kMemoryProfiles)) {
    const MemoryProfile& profile = kMemoryProfiles[settings.memoryProfile];
    point.memoryClock = profile.clock;
    point.casLatency = profile.casLatency;
    point.memoryVoltage = profile.voltage;
  }
  if (settings.performanceBoost) point.ratio += kPresetRatioStep;
  if (settings.powerSaving) point.ratio -= kPresetRatioStep;
  if (settings.mode != kAuto) {
    Override(point.baseClock, settings.baseClock);
    Override(point.ratio, settings.ratio);
  }
  point.coreVoltage += static_cast<int32_t>(point.ratio - kStock.ratio) * kMillivoltsPerRatio;
  if (settings.coreVoltageMode == kFixed) Override(point.coreVoltage, settings.coreVoltage);
  if (settings.coreVoltageMode == kOffset) point.coreVoltage += settings.coreVoltageOffset;
  point.temperatureOffset = settings.temperatureOffset;
  Override(point.memoryClock, settings.memoryClock);
  Override(point.socVoltage, settings.socVoltage);
  Override(point.memoryVoltage, settings.memoryVoltage);
  Override(point.casLatency, settings.casLatency);
  Override(point.readDelay, settings.readDelay);
  Override(point.writeDelay, settings.writeDelay);
  Override(point.precharge, settings.precharge);
  Override(point.activeTime, settings.activeTime);
  Override(point.cycleTime, settings.cycleTime);
  return point;
}

}  // namespace

const OperatingPoint& Operating() {
  using forms::Overclocking;
  static const OperatingPoint point = Choose(ReadVariableAs<Overclocking>(Overclocking::kId).value_or(Overclocking{}));
  return point;
}

}  // namespace board
