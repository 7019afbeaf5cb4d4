// Reads sections of the files in the system's firmware volumes.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/firmware_volume.h"

std::optional<Bytes> ReadVolumeSection(EFI_HANDLE volume, const EFI_GUID& file, EFI_SECTION_TYPE type,
                                       size_t instance = 0);

// From the first volume that has it.
std::optional<Bytes> ReadFirmwareSection(const EFI_GUID& file, EFI_SECTION_TYPE type, size_t instance = 0);

// From the file that `image` was loaded out of.
std::optional<Bytes> ReadImageFileSection(EFI_HANDLE image, EFI_SECTION_TYPE type, size_t instance = 0);
