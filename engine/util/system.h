// Small services of the firmware: status codes, collation and the names of devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/uefi/collation.h"
#include "platform/uefi/status_code.h"

// `type` is EFI_PROGRESS_CODE or EFI_ERROR_CODE.
EFI_STATUS SendStatusCode(uint32_t type, uint32_t value);

// The newer protocol, else the older one, else null.
EFI_UNICODE_COLLATION2_PROTOCOL* LocateUnicodeCollation();

// The name that a driver of the controller, or of its child, gives it in English.
std::optional<std::u16string> LookupControllerName(EFI_HANDLE controller, EFI_HANDLE child = nullptr);

// A short text for people, such as "PCI(2|0)\USB(3,0)\".
std::u16string DevicePathToShortText(ByteView path);
inline std::u16string DevicePathToShortText(const EFI_DEVICE_PATH_PROTOCOL* path) {
  return DevicePathToShortText(DevicePathBytes(path));
}
