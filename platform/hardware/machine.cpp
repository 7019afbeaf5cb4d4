#include "platform/hardware/machine.h"

#ifdef BRIX_FIRMWARE

namespace machine {
namespace {

template <typename T>
T ReadAs(HardwareSpace space, uint64_t address) {
  if (space == HardwareSpace::Memory) return *reinterpret_cast<const volatile T*>(address);
  T value;
  asm volatile("in %w1, %0" : "=a"(value) : "Nd"(static_cast<uint16_t>(address)));
  return value;
}

template <typename T>
void WriteAs(HardwareSpace space, uint64_t address, uint64_t value) {
  if (space == HardwareSpace::Memory) {
    *reinterpret_cast<volatile T*>(address) = static_cast<T>(value);
    return;
  }
  asm volatile("out %0, %w1" : : "a"(static_cast<T>(value)), "Nd"(static_cast<uint16_t>(address)));
}

}  // namespace

uint64_t Read(HardwareSpace space, uint64_t address, size_t width) {
  if (space == HardwareSpace::Msr) {
    uint32_t low, high;
    asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(static_cast<uint32_t>(address)));
    return uint64_t{high} << 32 | low;
  }
  if (width == sizeof(uint8_t)) return ReadAs<uint8_t>(space, address);
  if (width == sizeof(uint16_t)) return ReadAs<uint16_t>(space, address);
  return ReadAs<uint32_t>(space, address);
}

void Write(HardwareSpace space, uint64_t address, size_t width, uint64_t value) {
  if (space == HardwareSpace::Msr) {
    asm volatile("wrmsr"
                 :
                 : "c"(static_cast<uint32_t>(address)), "a"(static_cast<uint32_t>(value)),
                   "d"(static_cast<uint32_t>(value >> 32)));
    return;
  }
  if (width == sizeof(uint8_t)) return WriteAs<uint8_t>(space, address, value);
  if (width == sizeof(uint16_t)) return WriteAs<uint16_t>(space, address, value);
  WriteAs<uint32_t>(space, address, value);
}

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidResult result;
  asm volatile("cpuid"
               : "=a"(result.eax), "=b"(result.ebx), "=c"(result.ecx), "=d"(result.edx)
               : "a"(leaf), "c"(subleaf));
  return result;
}

uint64_t ReadTimeStampCounter() { return __builtin_ia32_rdtsc(); }

void Halt() {
  while (true) asm volatile("hlt");
}

}  // namespace machine

#endif  // BRIX_FIRMWARE
