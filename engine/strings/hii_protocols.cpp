#include "engine/strings/hii_protocols.h"

#include "platform/base/device_path.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"

namespace {

template <typename Protocol>
bool LocateOnce(Protocol*& protocol) {
  if (!protocol) protocol = LocateProtocol<Protocol>();
  return protocol;
}

template <typename Protocol>
EFI_STATUS GetDriverProtocol(EFI_HII_HANDLE handle, Protocol** protocol) {
  RETURN_IF_ERROR(LocateHiiProtocols());
  EFI_HANDLE driver = nullptr;
  if (!handle) return EFI_INVALID_PARAMETER;
  RETURN_IF_ERROR(HiiDatabase->GetPackageListHandle(HiiDatabase, handle, &driver));
  *protocol = HandleProtocol<Protocol>(driver);
  return *protocol ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace

EFI_STATUS LocateHiiProtocols() {
  const bool found =
      LocateOnce(HiiFont) && LocateOnce(HiiDatabase) && LocateOnce(HiiString) && LocateOnce(HiiConfigRouting);
  return found ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS GetHiiHandleDevicePath(EFI_HII_HANDLE handle, ByteView& path) {
  EFI_DEVICE_PATH_PROTOCOL* first = nullptr;
  RETURN_IF_ERROR(GetDriverProtocol(handle, &first));
  path = DevicePathBytes(first);
  return EFI_SUCCESS;
}

std::u16string GetHiiHandleDevicePathText(EFI_HII_HANDLE handle) {
  const auto* converter = LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
  ByteView path;
  if (!converter || EFI_ERROR(GetHiiHandleDevicePath(handle, path)) || !IsValidDevicePath(path)) return {};
  const PoolPtr<char16_t> text(converter->ConvertDevicePathToText(AsDevicePath(path), false, false));
  return text ? text.get() : u"";
}

EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL** access) {
  return GetDriverProtocol(handle, access);
}
