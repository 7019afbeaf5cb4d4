// The only way to the hardware: ports, memory-mapped registers, MSRs, CPUID and the time-stamp counter.
// A board's HardwareOverrideProtocol is asked first, except for the counter.
#pragma once

#include "platform/protocols/hardware_override.h"
#include "platform/settings.h"
#include "platform/uefi/pci.h"

uint8_t IoRead8(uint16_t port);
void IoWrite8(uint16_t port, uint8_t value);

uint8_t MmioRead8(uint64_t address);
uint16_t MmioRead16(uint64_t address);
uint32_t MmioRead32(uint64_t address);
void MmioWrite32(uint64_t address, uint32_t value);

// The address of a PCI configuration register, for the functions above.
constexpr uint64_t PciRegister(PciLocation location, uint32_t offset) {
  return settings::kPciConfigurationBase +
         (uint64_t{location.bus} << 20 | location.device << 15 | location.function << 12 | offset);
}

uint64_t ReadMsr(uint32_t index);
void WriteMsr(uint32_t index, uint64_t value);

constexpr uint32_t kCpuidExtendedSignature = 0x80000001;

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf = 0);

uint64_t ReadTimeStampCounter();

// Stops for good. Timer interrupts are still served if the task priority allows them.
[[noreturn]] void HaltProcessor();
