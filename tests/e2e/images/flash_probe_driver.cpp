// Takes the setup driver's place and does what the flash utility does with every image on the stick, in the order of
// their names, logging each step: the real images, the real flash driver, LoadImage and the chip under QEMU.

#include <algorithm>

#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/protocols/flash_driver.h"
#include "platform/protocols/post_manager.h"
#include "update/files/usb_volumes.h"
#include "update/image/flash_driver_launch.h"

namespace {

constexpr std::u16string_view kImages[2] = {u".cap", u".CAP"};

FlashDriverProtocol* flashing = nullptr;
uint32_t counterStart = 0;
uint32_t lastTenth = 0;

void LogProgress() {
  if (counterStart == 0) counterStart = *flashing->data->counter + 1;
  const uint32_t tenth = 10 - *flashing->data->counter * 10 / counterStart;
  if (tenth != lastTenth) DebugPrint("progress: %d0%%\n", tenth);
  lastTenth = tenth;
}

void TryImage(const std::u16string& path) {
  Bytes image;
  if (ReadWholeFile(OpenFileByPath(UsbVolumes, path, File::kRead), image, 64 << 20) == 0) {
    DebugPrint("%s: unreadable\n", path.c_str());
    return;
  }
  const EFI_STATUS status = LoadFlashDriverFromImage(image);
  auto* driver = EFI_ERROR(status) ? nullptr : LocateProtocol<FlashDriverProtocol>();
  if (!driver || !CheckImageWithFlashDriver(image, *driver)) {
    DebugPrint("%s: refused (%r)%a%a\n", path.c_str(), status, driver ? ", " : "", driver ? driver->data->message : "");
    RestoreRunningFlashDriver();
    return;
  }
  DebugPrint("%s: accepted, %a %a%a\n", path.c_str(), driver->data->model, driver->data->versionMajor,
             driver->data->versionMinor);
  flashing = driver;
  *driver->data->mode = kFlashModeUpdate;
  driver->data->imageSize = image.size();
  if (driver->Flash(image.data(), LogProgress, kFlashWholeImage) != 0) {
    DebugPrint("%s: flash failed: %a\n", path.c_str(), driver->data->message);
    RestoreRunningFlashDriver();
    return;
  }
  DebugPrint("%s: written, resetting\n", path.c_str());
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

EFI_STATUS ProbeUpdates() {
  const auto* running = LocateProtocol<FlashDriverProtocol>();
  if (running) {
    DebugPrint("running: %a %a%a %a\n", running->data->model, running->data->versionMajor, running->data->versionMinor,
               running->data->date);
  }
  if (EFI_ERROR(RefreshUsbVolumeList()) || UsbVolumes.UsbCount() == 0) {
    DebugPrint("no stick\n");
  } else {
    const std::u16string root = UsbVolumes.volumeNames[UsbVolumes.usbToVolume[0]];
    std::vector<DirectoryEntry> entries =
        ListDirectory(UsbVolumes, root, kImages).value_or(std::vector<DirectoryEntry>{});
    std::ranges::sort(entries, {}, &DirectoryEntry::name);
    for (const DirectoryEntry& entry : entries) {
      if (!entry.isDirectory) TryImage(root + entry.name);
    }
  }
  DebugPrint("probe done\n");
  while (true) gBS->Stall(1'000'000);
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static PostManagerProtocol postManager{.RunPostFlow = ProbeUpdates};
  return InstallProtocol(&postManager);
}
