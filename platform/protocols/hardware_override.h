// Lets a board answer for registers that its machine lacks. Without this protocol the real instructions are used.
#pragma once

#include "platform/uefi/types.h"

enum class HardwareSpace : uint32_t { Port, Memory, Msr };

struct CpuidResult {
  uint32_t eax;
  uint32_t ebx;
  uint32_t ecx;
  uint32_t edx;
};

// Each operation returns false to leave the access to the next instance, and at last to the hardware.
struct HardwareOverrideProtocol {
  static constexpr EFI_GUID kGuid = "6C1F3A52-90D7-4B8E-A3C4-5E27B1D8F046"_guid;

  bool (*Read)(HardwareOverrideProtocol* self, HardwareSpace space, uint64_t address, size_t width, uint64_t* value);
  bool (*Write)(HardwareOverrideProtocol* self, HardwareSpace space, uint64_t address, size_t width, uint64_t value);
  bool (*Cpuid)(HardwareOverrideProtocol* self, uint32_t leaf, uint32_t subleaf, CpuidResult* result);
};
