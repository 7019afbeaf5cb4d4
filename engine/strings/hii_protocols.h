// The firmware's HII protocols and the driver's own package list.
#pragma once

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

// The device path of the driver that registered a package list.
EFI_STATUS GetHiiHandleDevicePath(EFI_HII_HANDLE handle, const EFI_DEVICE_PATH_PROTOCOL** path);
EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL** access);
