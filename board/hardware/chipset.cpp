#include <algorithm>

#include "board/hardware/operating_point.h"
#include "board/hardware/parts.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/hardware_monitor.h"

namespace board {
namespace {

// A processor whose SATA controller is device 0x11, which is where the emulated PC has its disks.
constexpr CpuidResult kSignature{.eax = 0x660F00, .ebx = 2 << 28};
// One with the unified memory controller.
constexpr uint8_t kProcessorType = 3;

constexpr uint64_t kConfigurationSpaceSize = 64 << 20;
constexpr uint64_t kSmnIndex = PciRegister({0, 0, 0}, 0xB8);
constexpr uint64_t kSmnData = PciRegister({0, 0, 0}, 0xBC);
constexpr uint32_t kOffsetInChannel = 0xFFF;

constexpr uint64_t kFanOutputEnable = 0xFEC30000;
constexpr uint64_t kFanOutputLevel = 0xFEC30008;
constexpr uint32_t kSystemConfigurationMsr = 0xC0010010;
constexpr uint32_t kLegacyAreaMsrs[] = {0x26C, 0x26D, 0x26E, 0x26F};

// Registers that only have to remember what was written to them.
struct Latch {
  HardwareSpace space;
  uint64_t address;
  uint64_t value = 0;
};

Latch latches[] = {
    {HardwareSpace::Memory, kSmnIndex},
    // The output modes of the fan headers.
    {HardwareSpace::Memory, kFanOutputEnable},
    {HardwareSpace::Memory, kFanOutputLevel},
    // The system configuration, and the memory types of the legacy BIOS area.
    {HardwareSpace::Msr, kSystemConfigurationMsr},
    {HardwareSpace::Msr, kLegacyAreaMsrs[0]},
    {HardwareSpace::Msr, kLegacyAreaMsrs[1]},
    {HardwareSpace::Msr, kLegacyAreaMsrs[2]},
    {HardwareSpace::Msr, kLegacyAreaMsrs[3]},
};

Latch* FindLatch(HardwareSpace space, uint64_t address) {
  Latch* found = std::ranges::find_if(
      latches, [&](const Latch& latch) { return latch.space == space && latch.address == address; });
  return found == std::end(latches) ? nullptr : found;
}

bool IsConfigurationSpace(HardwareSpace space, uint64_t address) {
  return space == HardwareSpace::Memory && address - settings::kPciConfigurationBase < kConfigurationSpaceSize;
}

// Both channels run alike.
uint32_t MemoryControllerRegister(uint64_t address) {
  enum : uint32_t { kClockRatio = 0x200, kTiming1 = 0x204, kTiming2 = 0x208 };
  const OperatingPoint& point = Operating();
  switch (address & kOffsetInChannel) {
    case kClockRatio: return point.memoryClock * 3 / 200;
    case kTiming1: return point.casLatency | point.activeTime << 8 | point.readDelay << 16 | point.writeDelay << 24;
    case kTiming2: return point.cycleTime | point.precharge << 16;
    default: return 0;
  }
}

bool Read(HardwareOverrideProtocol*, HardwareSpace space, uint64_t address, size_t, uint64_t* value) {
  if (const Latch* latch = FindLatch(space, address)) {
    *value = latch->value;
    return true;
  }
  if (!IsConfigurationSpace(space, address)) return false;
  *value = address == kSmnData ? MemoryControllerRegister(FindLatch(space, kSmnIndex)->value) : UINT64_MAX;
  return true;
}

bool Write(HardwareOverrideProtocol*, HardwareSpace space, uint64_t address, size_t, uint64_t value) {
  Latch* latch = FindLatch(space, address);
  if (latch) latch->value = value;
  return latch || IsConfigurationSpace(space, address);
}

bool Identify(HardwareOverrideProtocol*, uint32_t leaf, uint32_t, CpuidResult* result) {
  if (leaf != kCpuidExtendedSignature) return false;
  *result = kSignature;
  return true;
}

EFI_STATUS ReadBoardRegister(BoardRegisterProtocol*, uint32_t address, uint8_t* value) {
  if (address != BoardRegisterProtocol::kStrapRegister) return EFI_UNSUPPORTED;
  *value = kProcessorType;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallChipset() {
  static constexpr HardwareOverrideProtocol kRegisters{Read, Write, Identify};
  static constexpr BoardRegisterProtocol kBoardRegisters{nullptr, ReadBoardRegister};
  static constexpr ChipsetPortConfig kPortConfig{.rootPort = ChipsetPortConfig::kNoRootPort};
  static constexpr ChipsetPortConfigProtocol kPorts{.config = &kPortConfig};
  RETURN_IF_ERROR(InstallProtocol(&kRegisters));
  RETURN_IF_ERROR(InstallProtocol(&kBoardRegisters));
  return InstallProtocol(&kPorts);
}

}  // namespace board
