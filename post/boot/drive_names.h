// Names and sizes of the disks behind boot options.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/device_path.h"

// The disk that holds a partition, or the handle itself.
EFI_HANDLE FindWholeDiskHandle(EFI_HANDLE handle);

// " (476940MB) " for a path that leads to a disk with a medium in it.
std::optional<std::u16string> GetDeviceSizeText(const EFI_DEVICE_PATH_PROTOCOL* path);
void TrimTrailingBlanks(std::u16string& text);

std::u16string GetDriveModelName(EFI_HANDLE disk);
// The connector on the board, from 0.
std::optional<unsigned> GetDrivePortNumber(EFI_HANDLE disk);

// The description with the port and model of the disk that a short hard-drive path points into.
std::optional<std::u16string> NameBootOptionForPort(const EFI_DEVICE_PATH_PROTOCOL* path,
                                                    const std::u16string& description);
// Handles HOOK_BEFORE_SETUP_ENTRY. Only the cached options are renamed.
void NameBootOptionsByPort();
