// Small services of the firmware: notifications, status codes, configuration tables and device names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/uefi/device_path.h"
#include "platform/uefi/status_code.h"

// Installs and at once uninstalls a protocol, so that its listeners run.
void SignalProtocolGuid(const EFI_GUID& guid);

// `type` is EFI_PROGRESS_CODE or EFI_ERROR_CODE.
EFI_STATUS SendStatusCode(uint32_t type, uint32_t value);

// The name that a driver of the controller, or of its child, gives it in English.
std::optional<std::u16string> LookupControllerName(EFI_HANDLE controller, EFI_HANDLE child = nullptr);

bool IsUsbDevicePath(EFI_HANDLE handle);

// A short text for people, such as "PCI(2|0)\USB(3,0)\".
std::u16string DevicePathToShortText(const EFI_DEVICE_PATH_PROTOCOL* path);
