// Reads sections of the files in the system's firmware volumes, and measures a file in a volume's bytes.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/firmware_volume.h"

std::optional<Bytes> ReadVolumeSection(EFI_HANDLE volume, const EFI_GUID& file, EFI_SECTION_TYPE type,
                                       size_t instance = 0);

// From the first volume that has it.
std::optional<Bytes> ReadFirmwareSection(const EFI_GUID& file, EFI_SECTION_TYPE type, size_t instance = 0);

// From the file that `image` was loaded out of.
std::optional<Bytes> ReadImageFileSection(EFI_HANDLE image, EFI_SECTION_TYPE type, size_t instance = 0);

struct FfsFileExtent {
  size_t headerSize;
  size_t size;
};

// The length of the header of the file at the start of `data`, and of the whole file; nothing when either does not fit
// in `data`. A large file's header goes on with a 64-bit size, and its 24-bit size is then 0.
std::optional<FfsFileExtent> ReadFfsFileExtent(ByteView data);
