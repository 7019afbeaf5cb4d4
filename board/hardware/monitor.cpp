// A small thermal model: the processor warms with its clock and voltage, the fans follow its temperature, and it cools
// with their speed.

#include <algorithm>

#include "board/hardware/fans.h"
#include "board/hardware/operating_point.h"
#include "board/hardware/parts.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/hardware_monitor.h"

namespace board {
namespace {

// Temperatures are in thousandths of a degree.
constexpr int32_t kDegree = 1000;
// How often the fans and temperatures move on.
constexpr uint64_t kModelTick = Milliseconds(250);
constexpr int32_t kRoom = 24 * kDegree;
constexpr int32_t kFullSpeeds[kFanChannels] = {2400, 1500, 1500};

struct Model {
  int32_t processorTemperature = 42 * kDegree;
  int32_t boardTemperature = 31 * kDegree;
  int32_t fanSpeeds[kFanChannels] = {};
  uint32_t ticks = 0;
} model;

int32_t TargetSpeed(size_t channel) {
  return kFullSpeeds[channel] * FanDuty(channel, model.processorTemperature / kDegree) / kFullDuty;
}

// Covers a part of the way, and at least one step.
void Approach(int32_t& value, int32_t target, int32_t inertia) {
  const int32_t step = (target - value) / inertia;
  value += step != 0 ? step : (target > value) - (target < value);
}

void Tick(EFI_EVENT, void*) {
  // The rise above the room's temperature with no air flow, and the speed that halves it.
  constexpr int32_t kRisePerMegahertzVolt = 9;
  constexpr int32_t kHalvingSpeed = 1100;
  const OperatingPoint& point = Operating();
  const int32_t heat =
      static_cast<int32_t>(point.baseClock * point.ratio) * point.coreVoltage / 1000 * kRisePerMegahertzVolt;
  const int32_t caseAir = model.fanSpeeds[1] + model.fanSpeeds[2];
  Approach(model.processorTemperature, kRoom + heat * kHalvingSpeed / (kHalvingSpeed + model.fanSpeeds[0]), 24);
  Approach(model.boardTemperature, kRoom + heat / 3 * kHalvingSpeed / (kHalvingSpeed + caseAir), 48);
  for (size_t channel = 0; channel < kFanChannels; ++channel)
    Approach(model.fanSpeeds[channel], TargetSpeed(channel), 2);
  ++model.ticks;
}

// A converter's last digit never stands still.
int32_t Ripple(SensorId sensor, int32_t step) {
  constexpr int32_t kPattern[] = {0, 0, 1, 0, -1, 0, 1, 1, 0, -1, 0};
  return kPattern[(model.ticks / 4 + static_cast<uint32_t>(sensor)) % std::size(kPattern)] * step;
}

int32_t ReadTemperature(SensorId sensor) {
  switch (sensor) {
    case SensorId::kProcessorTemperature:
      return (model.processorTemperature + Operating().temperatureOffset * kDegree) / 100;
    case SensorId::kBoardTemperature: return model.boardTemperature / 100;
    default: return 0;
  }
}

int32_t ReadVoltage(SensorId sensor) {
  switch (sensor) {
    case SensorId::kCoreVoltage: return Operating().coreVoltage + Ripple(sensor, 8);
    case SensorId::kRail3V3: return 3312 + Ripple(sensor, 16);
    case SensorId::kRail5V: return 5040 + Ripple(sensor, 20);
    case SensorId::kRail12V: return 12096 + Ripple(sensor, 48);
    default: return 0;
  }
}

// The processor's second header has no fan.
int32_t ReadFanSpeed(SensorId sensor) {
  const auto measure = [sensor](int32_t speed) { return speed == 0 ? 0 : std::max(speed + Ripple(sensor, 3), 0); };
  switch (sensor) {
    case SensorId::kProcessorFan: return measure(model.fanSpeeds[0]);
    case SensorId::kChassisFan1: return measure(model.fanSpeeds[1]);
    case SensorId::kChassisFan2: return measure(model.fanSpeeds[2]);
    default: return 0;
  }
}

template <int32_t OperatingPoint::*voltage>
EFI_STATUS InstallRegulator(EFI_HANDLE& handle, const EFI_GUID& guid) {
  static constexpr VoltageReadingProtocol kReading{
      [](uint64_t* millivolts) { *millivolts = static_cast<uint64_t>(Operating().*voltage); }};
  return InstallProtocol(handle, &kReading, guid);
}

}  // namespace

EFI_STATUS InstallMonitor() {
  for (size_t channel = 0; channel < kFanChannels; ++channel) model.fanSpeeds[channel] = TargetSpeed(channel);
  static Event clock;
  RETURN_IF_ERROR(clock.StartTimer(TimerPeriodic, kModelTick, Tick));

  static constexpr HardwareMonitorReadProtocol kMonitor{ReadTemperature, ReadVoltage, ReadFanSpeed};
  EFI_HANDLE handle = nullptr;
  RETURN_IF_ERROR(InstallProtocol(handle, &kMonitor));
  RETURN_IF_ERROR(InstallRegulator<&OperatingPoint::coreVoltage>(handle, VoltageReadingProtocol::kCore));
  RETURN_IF_ERROR(InstallRegulator<&OperatingPoint::socVoltage>(handle, VoltageReadingProtocol::kSoc));
  return InstallRegulator<&OperatingPoint::memoryVoltage>(handle, VoltageReadingProtocol::kMemory);
}

}  // namespace board
