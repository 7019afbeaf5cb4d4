// The GUI's clock: the processor's time-stamp counter, against a frequency measured once.
#pragma once

#include <cstdint>

// Ticks to the second.
uint64_t GetTscFrequency();

uint64_t GetTimeMs(uint64_t counter);
uint64_t GetTimeMs();
uint64_t GetTimeNs(uint64_t counter);
