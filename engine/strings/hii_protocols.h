// The firmware's HII protocols and the driver's own package list.
#pragma once

#include <string>

#include "platform/base/bytes.h"
#include "platform/uefi/hii.h"

inline EFI_HII_STRING_PROTOCOL* HiiString = nullptr;
inline EFI_HII_DATABASE_PROTOCOL* HiiDatabase = nullptr;
inline EFI_HII_CONFIG_ROUTING_PROTOCOL* HiiConfigRouting = nullptr;
inline EFI_HII_FONT_PROTOCOL* HiiFont = nullptr;

// Null when the driver's strings could not be registered.
inline EFI_HII_HANDLE DriverHiiHandle = nullptr;

// Stands for DriverHiiHandle in tables that are built before it is known.
inline const EFI_HII_HANDLE kOwnPackageList = reinterpret_cast<EFI_HII_HANDLE>(~uintptr_t{0});

// Fills the four protocol pointers.
EFI_STATUS LocateHiiProtocols();

// Of the driver that registered a package list. The text is empty when there is no path or nobody to convert it.
EFI_STATUS GetHiiHandleDevicePath(EFI_HII_HANDLE handle, ByteView& path);
std::u16string GetHiiHandleDevicePathText(EFI_HII_HANDLE handle);
EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL** access);
