#include "gui/runtime/clock.h"

#include <algorithm>
#include <bit>

#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"

namespace {

uint64_t CounterToUnits(uint64_t counter, uint64_t unitsPerSecond) {
  // A remainder of no more bits than this can be multiplied by 10^9.
  constexpr int kSafeBits = 34;
  const uint64_t frequency = GetTscFrequency();
  const uint64_t remainder = counter % frequency;
  const int shift = std::max(static_cast<int>(std::bit_width(remainder)) - kSafeBits, 0);
  return counter / frequency * unitsPerSecond + (remainder >> shift) * unitsPerSecond / (frequency >> shift);
}

}  // namespace

uint64_t GetTscFrequency() {
  static uint64_t frequency = 0;
  if (frequency != 0) return frequency;

  // An interruption can only make a measurement too long, which would slow the GUI for good: take the shortest of a
  // few.
  constexpr int kMeasurements = 3;
  constexpr uint64_t kStallMicroseconds = 1000;
  uint64_t shortest = UINT64_MAX;
  for (int i = 0; i < kMeasurements; ++i) {
    const uint64_t start = ReadTimeStampCounter();
    gBS->Stall(kStallMicroseconds);
    shortest = std::min(shortest, ReadTimeStampCounter() - start);
  }
  frequency = std::max<uint64_t>(shortest, 1) * (1'000'000 / kStallMicroseconds);
  return frequency;
}

uint64_t GetTimeMs(uint64_t counter) { return CounterToUnits(counter, 1000); }

uint64_t GetTimeMs() {
  GetTscFrequency();  // the first call takes time
  return GetTimeMs(ReadTimeStampCounter());
}

uint64_t GetTimeNs(uint64_t counter) { return CounterToUnits(counter, 1'000'000'000); }
