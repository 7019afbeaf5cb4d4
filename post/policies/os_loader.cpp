#include "post/policies/os_loader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/bytes.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/boot_policies.h"
#include "platform/protocols/post_signals.h"
#include "platform/uefi/storage.h"
#include "post/boot/launch.h"
#include "post/security/password_lock.h"

namespace {

// A folder name from another driver may not lead out of \EFI, nor run on without an end.
std::optional<std::u16string> LoaderPath(const OsLoaderRequest& request) {
  const auto* end = std::find(std::begin(request.folder), std::end(request.folder), u'\0');
  if (end == std::end(request.folder)) return std::nullopt;
  const std::u16string_view folder(request.folder, end);
  if (folder.find(u"..") != folder.npos) return std::nullopt;
  return u"EFI\\" + std::u16string(folder) + u"\\Boot\\bootmgfw.efi";
}

bool IsFixedVolume(EFI_HANDLE handle) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
  return blocks && blocks->Media && !blocks->Media->RemovableMedia;
}

EFI_STATUS OpenOnVolume(EFI_HANDLE handle, const std::u16string& path) {
  auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(handle);
  if (!fileSystem) return EFI_UNSUPPORTED;
  EFI_FILE_PROTOCOL* root = nullptr;
  RETURN_IF_ERROR(fileSystem->OpenVolume(fileSystem, &root));
  EFI_FILE_PROTOCOL* file = nullptr;
  const EFI_STATUS status = root->Open(root, &file, path.c_str(), EFI_FILE_MODE_READ, 0);
  if (!EFI_ERROR(status)) file->Close(file);
  root->Close(root);
  return status;
}

EFI_STATUS StartLoaderOn(EFI_HANDLE handle, const std::u16string& path) {
  const Bytes full = BuildFilePathDevicePath(handle, path);
  EFI_HANDLE image = nullptr;
  const EFI_STATUS status = gBS->LoadImage(true, gImageHandle, AsDevicePath(full), nullptr, 0, &image);
  if (EFI_ERROR(status)) {
    if (image) gBS->UnloadImage(image);
    return status;
  }
  // The quiet boot's mode was set earlier in the same hook.
  LayOutConsoleForImage();
  LockPasswordRecord();
  SignalProtocolGuid(BOOT_IMAGE_START_SIGNAL_GUID);
  return gBS->StartImage(image, nullptr, nullptr);
}

}  // namespace

EFI_STATUS NotifyOsLoaderPolicyAtSetup() {
  auto* policy = LocateProtocol<OsLoaderPolicyProtocol>();
  return policy ? policy->AtSetupEntry() : EFI_NOT_FOUND;
}

EFI_STATUS LaunchOsLoaderFromDisk() {
  auto* policy = LocateProtocol<OsLoaderPolicyProtocol>();
  if (!policy) return EFI_NOT_FOUND;
  OsLoaderRequest request{};
  EFI_STATUS status = policy->GetRequest(&request);
  if (EFI_ERROR(status) || request.request != OsLoaderRequest::kStartLoader || !policy->ShouldStart()) {
    return status;
  }
  const std::optional<std::u16string> path = LoaderPath(request);
  WipeMemory(&request, sizeof request);
  if (!path) return EFI_INVALID_PARAMETER;

  // Every fixed disk that has the file gets its turn, also after a loader that was started came back.
  for (EFI_HANDLE handle : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsFixedVolume(handle)) continue;
    status = OpenOnVolume(handle, *path);
    if (!EFI_ERROR(status)) status = StartLoaderOn(handle, *path);
  }
  return status;
}
