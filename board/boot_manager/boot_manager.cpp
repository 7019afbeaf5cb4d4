// The boot manager: it brings up the devices, gives each a boot option and leaves the rest to the POST manager.

#include "board/boot_manager.h"

#include "board/boot_manager/boot_options.h"
#include "board/boot_manager/sign_on.h"
#include "board/entries.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/protocols/post_manager.h"

namespace board {
namespace {

EFI_STATUS Run() {
  // A user may stay in setup for as long as they like.
  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  for (EFI_HANDLE handle : LocateAllHandles()) gBS->ConnectController(handle, nullptr, nullptr, true);
  RefreshBootOptions(FindBootDevices());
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
