// The first of our code to run. OVMF starts it in place of a kernel, and it does what a real board's early firmware
// would: it dispatches the firmware volume in the flash, or its recovery copy, and hands over to the boot manager.

#include "board/boot_manager.h"
#include "board/entries.h"
#include "board/flash_chip.h"
#include "board/launcher/debug_log.h"
#include "board/launcher/flash_volume.h"
#include "board/launcher/ovmf_logo.h"
#include "platform/base/debug.h"
#include "platform/base/hob.h"
#include "platform/base/protocol.h"
#include "platform/uefi/console.h"
#include "platform/uefi/firmware_volume.h"

namespace board {
namespace {

// The hand-off block tells every driver how this boot goes. On a real board the early firmware writes it; here the
// launcher is the early firmware, and it only ever changes the mode before it dispatches anything.
void SetBootMode(EFI_BOOT_MODE mode) {
  const std::vector<ByteView> handOffs = FindHobs(EFI_HOB_TYPE_HANDOFF);
  if (handOffs.empty() || handOffs.front().size() < sizeof(EFI_HOB_HANDOFF_INFO_TABLE)) return;
  auto* handOff = reinterpret_cast<EFI_HOB_HANDOFF_INFO_TABLE*>(const_cast<uint8_t*>(handOffs.front().data()));
  handOff->BootMode = mode;
}

// Starts the volume's drivers; nothing when they started, else why not.
std::string_view Dispatch(ByteView volume) {
  auto* dxe = static_cast<EFI_DXE_SERVICES*>(FindConfigurationTable(EFI_DXE_SERVICES::kGuid));
  if (!dxe) return "The firmware cannot dispatch drivers from a volume.";
  // A volume with a wrong checksum anywhere is accepted here, but never gets the protocol that reads it.
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(dxe->ProcessFirmwareVolume(volume.data(), volume.size(), &handle)) ||
      !HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle)) {
    return "The firmware volume in the flash image is damaged.";
  }
  dxe->Dispatch();
  return {};
}

// Dispatches the main copy, or the recovery copy when the main one does not start, as after a power cut during an
// update. That is a recovery boot, in which setup opens the flash utility so that the update can be made again.
// Returns what went wrong with the main copy when neither starts.
std::string_view DispatchFirmware(EFI_BLOCK_IO_PROTOCOL& chip) {
  const FlashLayout layout = LayoutOf(*chip.Media);
  const VolumeRead main = ReadWholeVolume(chip, layout.main);
  const std::string_view problem = main.volume.empty() ? main.problem : Dispatch(main.volume);
  if (problem.empty()) return {};

  DebugPrint("launcher: main copy: %s\n", problem);
  const VolumeRead recovery = ReadWholeVolume(chip, layout.recovery);
  if (recovery.volume.empty()) {
    DebugPrint("launcher: recovery copy: %s\n", recovery.problem);
    return problem;
  }
  DebugPrint("launcher: starting the recovery copy\n");
  SetBootMode(BOOT_IN_RECOVERY_MODE);
  if (const std::string_view failure = Dispatch(recovery.volume); !failure.empty()) {
    DebugPrint("launcher: recovery copy: %s\n", failure);
    return problem;
  }
  return {};
}

// Returns only on failure, with what to tell the user.
std::string_view Launch() {
  EFI_BLOCK_IO_PROTOCOL* chip = OpenFlashChip();
  if (!chip) return "The flash image is missing.";
  if (const std::string_view problem = DispatchFirmware(*chip); !problem.empty()) return problem;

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
