// The board's processor, memory, chipset and hardware monitor, none of which the emulator has.

#include "board/entries.h"
#include "board/hardware/operating_point.h"
#include "board/hardware/parts.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/hardware_monitor.h"

namespace board {
namespace {

constexpr ProcessorInfo kProcessor{.name = "Torvak T7 3600 8-Core Processor"};
constexpr uint32_t kModuleCount = 2;
constexpr uint32_t kModuleSize = 8192;

EFI_STATUS GetProcessor(ProcessorInfoProtocol*, size_t processor, const ProcessorInfo** info) {
  if (processor != 0) return EFI_NOT_FOUND;
  *info = &kProcessor;
  return EFI_SUCCESS;
}

EFI_STATUS GetModule(size_t slot, DimmInfo* module) {
  if (slot >= kModuleCount) return EFI_NOT_FOUND;
  *module = {u"Zenth", kModuleSize, Operating().memoryClock};
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS HardwareEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const OperatingPoint& point = Operating();
  static const HardwareMonitorDataProtocol data{point.baseClock * point.ratio, point.baseClock * 10, point.ratio * 1000,
                                                point.memoryClock, kModuleCount * kModuleSize};
  static constexpr ProcessorInfoProtocol kProcessors{GetProcessor};
  static constexpr DimmInfoProtocol kModules{GetModule};
  RETURN_IF_ERROR(InstallProtocol(&data));
  RETURN_IF_ERROR(InstallProtocol(&kProcessors));
  RETURN_IF_ERROR(InstallProtocol(&kModules));
  RETURN_IF_ERROR(InstallChipset());
  RETURN_IF_ERROR(InstallMemoryProfiles());
  RETURN_IF_ERROR(InstallFanController());
  RETURN_IF_ERROR(InstallResetRequest());
  RETURN_IF_ERROR(InstallFirmwareVersion());
  return InstallMonitor();
}

}  // namespace board
