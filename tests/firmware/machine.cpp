/*
 * Answers the hardware access calls from the simulated registers, so that reads return what the
 * maps hold. A write is stored and logged, and may also reset through the runtime services. The
 * time stamp counter comes from the simulated clock.
 */
#include "tests/firmware/machine.h"

#include "platform/hardware/machine.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"

sim::Registers& sim::Machine() { return Immortal<Registers>(); }

namespace machine {

uint64_t Read(HardwareSpace space, uint64_t address, size_t) { return sim::Machine().values[{space, address}]; }

void Write(HardwareSpace space, uint64_t address, size_t, uint64_t value) {
  constexpr uint64_t kResetControlPort = 0xCF9;
  constexpr uint64_t kResetProcessor = 0x04;
  sim::Machine().values[{space, address}] = value;
  sim::Machine().writes.push_back({space, address, value});
  // Tested after the write is logged, since a reset need not return here. 0x06 resets; 0x02 is
  // only recorded.
  if (space == HardwareSpace::Port && address == kResetControlPort && (value & kResetProcessor)) {
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  }
}

CpuidResult Cpuid(uint32_t leaf, uint32_t) { return sim::Machine().cpuid[leaf]; }

uint64_t ReadTimeStampCounter() {
  constexpr uint64_t kCyclesPerMicrosecond = 3000;
  // Reading takes a moment, or a loop that only watches the counter would never end.
  sim::Advance(sim::Duration(1));
  return static_cast<uint64_t>(sim::Now().count()) * kCyclesPerMicrosecond;
}

void Halt() {
  sim::Observed().halted = true;
  sim::StopProcessor();
}

}  // namespace machine
