// Finds the devices that the short forms of a boot option's path stand for.
#pragma once

#include "platform/base/device_path.h"

// The handle with the protocol that lies closest to the end of the path; null without one. `rest` receives what is left
// of the path.
EFI_HANDLE LocateHandleOnPath(const EFI_GUID& protocol, ByteView path, ByteView* rest = nullptr);

bool StartsWithHardDriveNode(ByteView path);

// The full path to the partition that the first node names; nothing when no disk has it.
std::optional<Bytes> ExpandHardDriveDevicePath(ByteView path);

// For a path that begins with a USB class or serial number: the first such device's volume that has a default loader.
EFI_HANDLE FindUsbBootFileSystem(ByteView path);

// LoadImage as a boot manager calls it. An image that the security policy rejects is unloaded again.
EFI_STATUS LoadBootImage(ByteView path, EFI_HANDLE& image);
