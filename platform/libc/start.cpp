// Where the firmware enters an image. It is compiled once for each, and goes on to that image's own entry.

#include "platform/uefi/services.h"

using Constructor = void (*)();
// Made by the linker: a marker, the static constructors from last to first, and a null.
extern "C" Constructor __CTOR_LIST__[];

#ifdef BRIX_BOARD_ENTRY
namespace board {
EFI_STATUS BRIX_BOARD_ENTRY(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
}
constexpr auto kEntry = board::BRIX_BOARD_ENTRY;
#else
EFI_STATUS DriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
constexpr auto kEntry = DriverEntry;
#endif

extern "C" EFI_STATUS StartImage(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  AttachToFirmware(image, system);
  size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
  return kEntry(image, system);
}
