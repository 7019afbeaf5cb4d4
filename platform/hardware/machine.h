// The processor's own instructions. The firmware build defines these in machine.cpp; on the host the simulator does.
// Drivers use hardware.h, which lets a board stand in first.
#pragma once

#include "platform/protocols/hardware_override.h"

namespace machine {

// `width` is in bytes.
uint64_t Read(HardwareSpace space, uint64_t address, size_t width);
void Write(HardwareSpace space, uint64_t address, size_t width, uint64_t value);
CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf);
uint64_t ReadTimeStampCounter();
[[noreturn]] void Halt();

}  // namespace machine
