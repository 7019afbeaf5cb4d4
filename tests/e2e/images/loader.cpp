// Stands in for an operating system's loader. It logs how it was started and echoes keys; Esc returns to the firmware.

#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/console.h"
#include "platform/uefi/driver_model.h"

namespace {

// Straight to QEMU's debug console, because the loader also runs on bare OVMF.
void Log(std::string_view format, const auto&... arguments) {
  constexpr uint16_t kDebugConsolePort = 0xE9;
  for (const char character : Format(format, arguments...)) IoWrite8(kDebugConsolePort, character);
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  const auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
  const uint16_t current = ReadVariableAs<uint16_t>({u"BootCurrent", EFI_GLOBAL_VARIABLE}).value_or(UINT16_MAX);
  system->ConOut->OutputString(system->ConOut, u"Test loader. Esc returns to the firmware.\r\n");
  Log("loader: started as Boot%04X with \"%s\"\n", current,
      Utf16FromBytes(ViewBytes(loaded->LoadOptions, loaded->LoadOptionsSize)));

  for (EFI_INPUT_KEY key{}; key.ScanCode != SCAN_ESC;) {
    size_t index;
    gBS->WaitForEvent(1, &system->ConIn->WaitForKey, &index);
    if (EFI_ERROR(system->ConIn->ReadKeyStroke(system->ConIn, &key)) || key.UnicodeChar == CHAR_NULL) continue;
    system->ConOut->OutputString(system->ConOut, std::u16string(1, key.UnicodeChar).c_str());
    Log("loader: key %c\n", key.UnicodeChar);
  }
  return EFI_ABORTED;
}
