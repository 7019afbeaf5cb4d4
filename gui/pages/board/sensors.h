// Readings of the board's hardware monitor.
#pragma once

#include "platform/uefi/types.h"

enum class HardwareMonitorSensor : int32_t {
  kProcessorClock = 0,        // MHz
  kBaseClock = 1,             // tenths of a MHz
  kProcessorRatio = 2,        // thousandths
  kCoreVoltage = 3,           // mV, like all voltages
  kProcessorTemperature = 4,  // degrees Celsius
  kBoardTemperature = 5,
  kMemoryClock = 7,  // MHz
  kMemoryVoltage = 8,
  kMemorySize = 10,  // MB
  kRail12V = 11,
  kRail5V = 12,
  kRail3V3 = 13,
  kProcessorFan = 14,  // RPM
  kChassisFan1 = 15,
  kChassisFan2 = 16,
  kSpareFan1 = 17,
  kSpareFan2 = 18,
  kProcessorOptionalFan = 19,
};

// 0 for a sensor that the board lacks.
int64_t GetSensorValue(HardwareMonitorSensor sensor);

// In mV; 0 for a regulator that the board lacks.
uint64_t ReadRegulatorVoltage(const EFI_GUID& regulator);
