// The monitor's identification, which QEMU's displays do not pass on: a 24-inch panel of 1920 by 1080 that prefers
// its native timing. Every display device gets it, as a graphics driver would publish what its monitor reports.

#include <array>

#include "board/entries.h"
#include "platform/base/device_path.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/uefi/graphics.h"

namespace board {
namespace {

using EdidBlock = std::array<uint8_t, 128>;

constexpr EdidBlock kMonitor = [] {
  EdidBlock block = {
      0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,              // header
      0x52, 0x56, 0x01, 0x24,                                      // maker "TRV", product 0x2401
      0x00, 0x00, 0x00, 0x00, 0x01, 36,                            // no serial; week 1 of 2026
      0x01, 0x04,                                                  // version 1.4
      0xA5, 53, 30, 0x78,                                          // digital, 8 bits a colour; 53 by 30 cm; gamma 2.2
      0x06,                                                        // sRGB; the first timing is the preferred one
      0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54,  // the primaries of sRGB
      0x21, 0x08, 0x00,                                            // also 640x480, 800x600 and 1024x768, at 60 Hz
      0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
      // 1920x1080 at 60 Hz: 148.5 MHz, blanking 280 by 45, sync 88+44 and 4+5, 531 by 299 mm.
      0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C, 0x45, 0x00, 0x13, 0x2B, 0x21, 0x00, 0x00, 0x1E,
      // The name.
      0x00, 0x00, 0x00, 0xFC, 0x00, 'T', 'o', 'r', 'v', 'a', 'k', ' ', 'P', '2', '4', 0x0A, 0x20, 0x20,
      // The range: 50 to 76 Hz, 30 to 83 kHz, up to 170 MHz.
      0x00, 0x00, 0x00, 0xFD, 0x00, 50, 76, 30, 83, 17, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
      // Nothing.
      0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00,  // no extension blocks
  };
  uint8_t sum = 0;
  for (size_t index = 0; index + 1 < block.size(); ++index) sum += block[index];
  block.back() = static_cast<uint8_t>(-sum);
  return block;
}();

constexpr EFI_EDID_DISCOVERED_PROTOCOL kDiscovered{kMonitor.size(), kMonitor.data()};
constexpr EFI_EDID_ACTIVE_PROTOCOL kActive{kMonitor.size(), kMonitor.data()};

// Console splitters offer Graphics Output too, but only a device, which has a path, has a monitor.
void OnGraphicsOutput(EFI_EVENT, void*) {
  for (EFI_HANDLE handle : LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) {
    if (DevicePathOfHandle(handle).empty() || HandleProtocol<EFI_EDID_ACTIVE_PROTOCOL>(handle)) continue;
    InstallProtocol(handle, &kDiscovered);
    InstallProtocol(handle, &kActive);
  }
}

}  // namespace

EFI_STATUS DisplayEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Event displays;
  RETURN_IF_ERROR(displays.NotifyOnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, OnGraphicsOutput));
  displays.Signal();
  displays.Release();
  return EFI_SUCCESS;
}

}  // namespace board
