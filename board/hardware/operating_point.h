// The clocks, voltages and timings that the board chose at power-on from the stored settings.
#pragma once

#include <cstdint>

namespace board {

struct MemoryProfile {
  uint32_t clock;
  uint32_t casLatency;
  int32_t voltage;
};

// What the modules offer beyond their standard speed.
inline constexpr MemoryProfile kMemoryProfiles[] = {{3200, 16, 1350}, {3600, 18, 1400}};

struct OperatingPoint {
  uint32_t baseClock;  // MHz
  uint32_t ratio;
  uint32_t memoryClock;
  int32_t coreVoltage;  // mV
  int32_t socVoltage;
  int32_t memoryVoltage;
  int32_t temperatureOffset;  // degrees

  // In memory clocks.
  uint32_t casLatency;
  uint32_t readDelay;
  uint32_t writeDelay;
  uint32_t precharge;
  uint32_t activeTime;
  uint32_t cycleTime;
};

const OperatingPoint& Operating();

}  // namespace board
