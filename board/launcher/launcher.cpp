// The first of our code to run. OVMF starts it in place of a kernel, and it does what a real board's early firmware
// would: it dispatches the firmware volume in the flash and hands over to the boot manager.

#include "board/boot_manager.h"
#include "board/entries.h"
#include "board/flash_chip.h"
#include "board/launcher/debug_log.h"
#include "board/launcher/ovmf_logo.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/uefi/console.h"
#include "platform/uefi/firmware_volume.h"

namespace board {
namespace {

// The length of the volume at the start of the chip; nothing when there is no volume that fits it.
std::optional<size_t> MeasureVolume(EFI_BLOCK_IO_PROTOCOL& chip) {
  const EFI_BLOCK_IO_MEDIA& media = *chip.Media;
  Bytes block(media.BlockSize);
  if (EFI_ERROR(chip.ReadBlocks(&chip, media.MediaId, 0, block.size(), block.data()))) return std::nullopt;
  const auto header = ReadPadded<EFI_FIRMWARE_VOLUME_HEADER>(block);
  if (header.Signature != EFI_FVH_SIGNATURE || header.FvLength < sizeof header) return std::nullopt;
  if (header.FvLength > (media.LastBlock + 1) * media.BlockSize) return std::nullopt;
  return header.FvLength;
}

// Returns only on failure, with what to tell the user.
std::string_view Launch() {
  EFI_BLOCK_IO_PROTOCOL* chip = OpenFlashChip();
  if (!chip) return "The flash image is missing.";
  const std::optional<size_t> length = MeasureVolume(*chip);
  if (!length) return "The flash image holds no firmware volume.";

  const size_t size = AlignUp(*length, EFI_PAGE_SIZE);
  EFI_PHYSICAL_ADDRESS address;
  if (EFI_ERROR(gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, size / EFI_PAGE_SIZE, &address))) {
    return "The firmware volume does not fit in memory.";
  }
  void* volume = reinterpret_cast<void*>(address);
  if (EFI_ERROR(chip->ReadBlocks(chip, chip->Media->MediaId, 0, size, volume))) {
    return "The flash image cannot be read.";
  }

  // A volume with a wrong checksum anywhere is accepted here, but never gets the protocol that reads it.
  auto* dxe = static_cast<EFI_DXE_SERVICES*>(FindConfigurationTable(EFI_DXE_SERVICES::kGuid));
  if (!dxe) return "The firmware cannot dispatch drivers from a volume.";
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(dxe->ProcessFirmwareVolume(volume, *length, &handle)) ||
      !HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle)) {
    return "The firmware volume in the flash image is damaged.";
  }
  dxe->Dispatch();

  auto* bootManager = LocateProtocol<BootManagerProtocol>();
  if (!bootManager) return "The firmware volume has no boot manager.";
  DebugPrint("launcher: drivers started\n");
  bootManager->Run();
  return "The setup driver did not start.";
}

}  // namespace

EFI_STATUS LauncherEntry(EFI_HANDLE, EFI_SYSTEM_TABLE* system) {
  StartDebugLog();
  RemoveOvmfLogo();

  const std::string_view problem = Launch();

  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  system->ConIn->Reset(system->ConIn, false);
  const std::u16string message = Format(
      u"\r\n  %s\r\n  Delete flash.img in the state folder to get a fresh one.\r\n\r\n  Press a key to power off.",
      problem);
  system->ConOut->OutputString(system->ConOut, message.c_str());
  DebugPrint("launcher: %s\n", problem);
  size_t index;
  gBS->WaitForEvent(1, &system->ConIn->WaitForKey, &index);
  gRT->ResetSystem(EfiResetShutdown, EFI_LOAD_ERROR, 0, nullptr);
  return EFI_LOAD_ERROR;
}

}  // namespace board
