#include "gui/pages/board/sensors.h"

#include "platform/base/protocol.h"
#include "platform/protocols/hardware_monitor.h"

namespace {

using Data = HardwareMonitorDataProtocol;
using Monitor = HardwareMonitorReadProtocol;

int64_t Datum(uint32_t Data::*field) {
  const Data* data = LocateProtocol<Data>();
  return data ? data->*field : 0;
}

int64_t Measure(int32_t (*Monitor::*read)(SensorId), SensorId sensor) {
  const Monitor* monitor = LocateProtocol<Monitor>();
  return monitor ? (monitor->*read)(sensor) : 0;
}

int64_t Degrees(SensorId sensor) { return Measure(&Monitor::ReadTemperature, sensor) / 10; }
int64_t Millivolts(SensorId sensor) { return Measure(&Monitor::ReadVoltage, sensor); }
int64_t Rpm(SensorId sensor) { return Measure(&Monitor::ReadFanSpeed, sensor); }

}  // namespace

uint64_t ReadRegulatorVoltage(const EFI_GUID& regulator) {
  uint64_t millivolts = 0;
  if (const auto* reading = LocateProtocol<VoltageReadingProtocol>(regulator)) reading->Read(&millivolts);
  return millivolts;
}

int64_t GetSensorValue(HardwareMonitorSensor sensor) {
  using enum HardwareMonitorSensor;
  switch (sensor) {
    case kProcessorClock: return Datum(&Data::processorClock);
    case kBaseClock: return Datum(&Data::baseClock);
    case kProcessorRatio: return Datum(&Data::processorRatio);
    case kMemoryClock: return Datum(&Data::memoryClock);
    case kMemorySize: return Datum(&Data::memorySize);
    case kProcessorTemperature: return Degrees(SensorId::kProcessorTemperature);
    case kBoardTemperature: return Degrees(SensorId::kBoardTemperature);
    case kCoreVoltage: return Millivolts(SensorId::kCoreVoltage);
    case kMemoryVoltage: return static_cast<int64_t>(ReadRegulatorVoltage(VoltageReadingProtocol::kMemory));
    case kRail12V: return Millivolts(SensorId::kRail12V);
    case kRail5V: return Millivolts(SensorId::kRail5V);
    case kRail3V3: return Millivolts(SensorId::kRail3V3);
    case kProcessorFan: return Rpm(SensorId::kProcessorFan);
    case kChassisFan1: return Rpm(SensorId::kChassisFan1);
    case kChassisFan2: return Rpm(SensorId::kChassisFan2);
    case kSpareFan1:
    case kSpareFan2: return Rpm(SensorId::kNone);
    case kProcessorOptionalFan: return Rpm(SensorId::kProcessorOptionalFan);
  }
  return 0;
}
