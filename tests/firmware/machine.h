// The simulated processor's registers: ports, memory-mapped registers, MSRs and CPUID.
#pragma once

#include <map>
#include <vector>

#include "platform/protocols/hardware_override.h"

namespace sim {

struct RegisterWrite {
  HardwareSpace space;
  uint64_t address;
  uint64_t value;

  friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
};

// A register reads as what was last written to it, and as zero before that. Setting the reset bit of port 0xCF9 resets.
struct Registers {
  std::map<std::pair<HardwareSpace, uint64_t>, uint64_t> values;
  std::map<uint32_t, CpuidResult> cpuid;
  std::vector<RegisterWrite> writes;
};

Registers& Machine();

}  // namespace sim
