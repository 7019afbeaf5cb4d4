#include "driver/entry.h"

#include "engine/browser/browser.h"
#include "engine/hooks/hooks.h"
#include "engine/post_state.h"
#include "engine/setup/built_in.h"
#include "engine/strings/hii_protocols.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "gfx/typeface.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/post_key_state.h"
#include "post/flow/consoles.h"
#include "post/flow/post_manager.h"
#include "textui/screen/screen_buffer.h"

namespace {

// The driver also starts without its strings; they are then not found.
void RegisterDriverStrings(EFI_HANDLE image) {
  const auto* strings = HandleProtocol<EFI_HII_PACKAGE_LIST_PROTOCOL>(image);
  if (strings && EFI_ERROR(HiiDatabase->NewPackageList(HiiDatabase, strings, nullptr, &DriverHiiHandle))) {
    DriverHiiHandle = nullptr;
  }
}

// Returns how many there were.
template <typename Protocol>
size_t UninstallEverywhere() {
  const std::vector<EFI_HANDLE> handles = LocateHandles<Protocol>();
  for (EFI_HANDLE handle : handles) UninstallProtocol(handle, HandleProtocol<Protocol>(handle));
  return handles.size();
}

EFI_STATUS InstallProtocolsAndWaitForConsoles() {
  EFI_HANDLE handle = nullptr;
  if (!EFI_ERROR(InstallProtocol(handle, &PostManager))) {
    const size_t replaced = UninstallEverywhere<EFI_FORM_BROWSER2_PROTOCOL>();
    if (!EFI_ERROR(InstallProtocol(handle, &FormBrowserProtocol))) {
      DebugPrint("setup: the form browser, in place of %d\n", replaced);
    }
    InstallProtocol(handle, &BootLogoStatus);
  }
  const EFI_STATUS status = RegisterConsoleNotifications();
  if (!EFI_ERROR(status)) return status;

  UninstallEverywhere<PostKeyStateProtocol>();
  if (handle) {
    UninstallProtocol(handle, &BootLogoStatus);
    UninstallProtocol(handle, &FormBrowserProtocol);
    UninstallProtocol(handle, &PostManager);
  }
  return status;
}

EFI_STATUS InitSetupDriver(EFI_HANDLE image) {
  RETURN_IF_ERROR(LocateHiiProtocols());
  RegisterDriverStrings(image);
  AllocateScreenBuffers();
  if (const EFI_STATUS status = LoadSetupDataBlob(image); EFI_ERROR(status)) return BrowserTeardown(status);
  SetupScreenStrings = {STR_SETUP_TITLE_LINE, STR_VERSION_LINE, STR_BANNER_LINE};
  RETURN_IF_ERROR(SetupVarCacheLoad());
  HookInitComplete();
  PostStatus = PostPhase::kDriverStarted;
  return InstallProtocolsAndWaitForConsoles();
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  AttachToFirmware(image, system);
  const EFI_STATUS status = InitSetupDriver(image);
  if (!EFI_ERROR(status)) return status;

  DebugPrint("Setup cannot start: %r\n", status);
  if (DriverHiiHandle) HiiDatabase->RemovePackageList(HiiDatabase, DriverHiiHandle);
  DriverHiiHandle = nullptr;
  gfx::Typeface::ReleaseDefault();
  return status;
}
