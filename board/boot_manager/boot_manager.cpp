// The boot manager: it brings up the devices, gives each a boot option and leaves the rest to the POST manager.

#include "board/boot_manager.h"

#include <algorithm>
#include <vector>

#include "board/boot_manager/boot_options.h"
#include "board/boot_manager/sign_on.h"
#include "board/entries.h"
#include "platform/base/debug.h"
#include "platform/base/hob.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/post_manager.h"

namespace board {
namespace {

// Each device once, then those that this made, and so on. The firmware has connected its own devices already: going
// through all their children again, and through every handle that is no device, took most of a second under emulation.
void ConnectAllDevices() {
  std::vector<EFI_HANDLE> connected;
  for (std::vector<EFI_HANDLE> round = LocateHandles<EFI_DEVICE_PATH_PROTOCOL>(); !round.empty();) {
    for (EFI_HANDLE handle : round) gBS->ConnectController(handle, nullptr, nullptr, false);
    connected.insert(connected.end(), round.begin(), round.end());
    std::ranges::sort(connected);
    round = LocateHandles<EFI_DEVICE_PATH_PROTOCOL>();
    std::erase_if(round, [&](EFI_HANDLE handle) { return std::ranges::binary_search(connected, handle); });
  }
}

// A recovery boot is for the flash utility, which setup opens in that boot mode. It comes up by itself, as the
// firmware's interface that the power-on flow opens before it boots anything, so nobody has to catch the logo.
void AskForSetupInARecoveryBoot() {
  if (GetBootMode() != BOOT_IN_RECOVERY_MODE) return;
  WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, BootFlowCode::kFirmwareUi);
}

EFI_STATUS Run() {
  // A user may stay in setup for as long as they like.
  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  ConnectAllDevices();
  RefreshBootOptions(FindBootDevices());
  AskForSetupInARecoveryBoot();
  DebugPrint("boot manager: devices connected\n");

  auto* postManager = LocateProtocol<PostManagerProtocol>();
  if (!postManager) return EFI_NOT_FOUND;
  // Kept for the text screen while the logo is up. A stand-in for the POST manager may have no messages.
  if (postManager->DisplayPostMessage) {
    for (const std::u16string& line : SignOnLines()) postManager->DisplayPostMessage(line.c_str());
  }
  // The flow returns only when it gives up a fast boot, and there is nothing to fall back on but the flow itself.
  for (;;) postManager->RunPostFlow();
}

}  // namespace

EFI_STATUS BootManagerEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static constexpr BootManagerProtocol kBootManager{Run};
  return InstallProtocol(&kBootManager);
}

}  // namespace board
