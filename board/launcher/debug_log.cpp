#include "board/launcher/debug_log.h"

#include <string_view>

#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/hardware/machine.h"
#include "platform/uefi/status_code.h"

namespace board {
namespace {

constexpr uint16_t kDebugConsolePort = 0xE9;
constexpr uint32_t kCodeTypeMask = 0xFF;

EFI_STATUS_CODE_RUNTIME_PROTOCOL* channel;
EFI_STATUS_CODE_RUNTIME_PROTOCOL original;

void Write(std::string_view text) {
  for (const char character : text) machine::Write(HardwareSpace::Port, kDebugConsolePort, 1, character);
}

// Codes are reported at any task priority, also from inside the allocator, so this must not allocate.
void WriteCode(std::string_view kind, uint32_t value) {
  char digits[] = "00000000\n";
  for (size_t i = 8; i > 0; value >>= 4) digits[--i] = "0123456789ABCDEF"[value & 0xF];
  Write(kind);
  Write(digits);
}

EFI_STATUS Report(uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller,
                  const EFI_STATUS_CODE_DATA* data) {
  if ((type & kCodeTypeMask) == EFI_PROGRESS_CODE) WriteCode("progress code ", value);
  if ((type & kCodeTypeMask) == EFI_ERROR_CODE) WriteCode("error code ", value);
  if (data && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
    const auto* text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data);
    if (text->StringType == EfiStringAscii && text->Ascii) Write(text->Ascii);
  }
  return original.ReportStatusCode(type, value, instance, caller, data);
}

}  // namespace

void StartDebugLog() {
  channel = LocateProtocol<EFI_STATUS_CODE_RUNTIME_PROTOCOL>();
  if (!channel) return;
  original = *channel;
  channel->ReportStatusCode = Report;

  // The channel outlives boot services, and this image does not.
  static Event exit;
  exit.Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, [](EFI_EVENT, void*) { *channel = original; });
}

}  // namespace board
