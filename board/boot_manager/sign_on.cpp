#include "board/boot_manager/sign_on.h"

#include <string_view>

#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/firmware_version.h"
#include "platform/protocols/hardware_monitor.h"

namespace board {

std::vector<std::u16string> SignOnLines() {
  std::vector<std::u16string> lines;
  if (auto* versions = LocateProtocol<FirmwareVersionProtocol>()) {
    const char* record = nullptr;
    if (!EFI_ERROR(versions->GetRecord(FirmwareVersionProtocol::kSetupVersionRecord, &record)) && record)
      lines.push_back(u"Torvak firmware, version " + Widen(record));
  }
  if (auto* processors = LocateProtocol<ProcessorInfoProtocol>()) {
    const ProcessorInfo* info = nullptr;
    if (!EFI_ERROR(processors->GetInfo(processors, 0, &info)) && info && info->name)
      lines.push_back(u"Processor: " + Widen(info->name));
  }
  if (const auto* monitor = LocateProtocol<HardwareMonitorDataProtocol>())
    lines.push_back(Format(u"Memory: %u MB", monitor->memorySize));
  lines.push_back(u"Press DEL or F2 to enter setup, F8 for the boot menu.");
  return lines;
}

}  // namespace board
