#include "gui/pages/board/processor.h"

#include <iterator>

#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/hardware_monitor.h"

namespace {

constexpr uint32_t kSystemConfigurationMsr = 0xC0010010;
constexpr uint64_t kFixedRangeDramEnableAndModify = 3 << 18;
// The fixed-range registers of 0xF0000, 0xF8000, 0xE0000 and 0xE8000.
constexpr uint32_t kLegacyAreaMsrs[] = {0x26E, 0x26F, 0x26C, 0x26D};
constexpr uint64_t kReadAndWriteDram = 0x1818181818181818;

}  // namespace

BoardStraps ReadBoardStrapRegister() {
  auto* registers = LocateProtocol<BoardRegisterProtocol>();
  uint8_t straps = 0;
  if (registers) registers->Read(registers, BoardRegisterProtocol::kStrapRegister, &straps);
  return {static_cast<uint8_t>(straps & 0x0F), (straps & 0x80) != 0};
}

bool IsCpuSignature800F80() { return (Cpuid(kCpuidExtendedSignature).eax & 0xFF0FF0) == 0x800F80; }

void ToggleFixedMtrrDramAccess(bool enable) {
  static uint64_t saved[std::size(kLegacyAreaMsrs)];
  const uint64_t configuration = ReadMsr(kSystemConfigurationMsr);
  WriteMsr(kSystemConfigurationMsr, configuration | kFixedRangeDramEnableAndModify);
  for (size_t i = 0; i < std::size(kLegacyAreaMsrs); ++i) {
    if (enable) saved[i] = ReadMsr(kLegacyAreaMsrs[i]);
    WriteMsr(kLegacyAreaMsrs[i], enable ? kReadAndWriteDram : saved[i]);
  }
  WriteMsr(kSystemConfigurationMsr, configuration);
}
