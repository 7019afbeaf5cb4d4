// What the pages call in the folders above them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

// update: opens the flash utility over the current page.
void RunLumoFlashAction();

// update: a USB drive that files can be saved to.
struct UsbDrive {
  std::u16string root;  // "fs3:\"
  std::u16string name;  // for the user
};
// Looks again; empty when there is none.
std::vector<UsbDrive> ListUsbDrives();
// Replaces the whole file. EFI_NOT_FOUND when there is no such drive, EFI_WRITE_PROTECTED or another error when the
// file cannot be created, EFI_VOLUME_FULL when the write stopped short.
EFI_STATUS WriteUsbFile(std::u16string_view path, ByteView bytes);
// Nothing when the file cannot be read or is larger than `maximumSize`.
std::optional<Bytes> ReadUsbFile(std::u16string_view path, uint64_t maximumSize);
// The names of the files in a folder that end in one of the two texts; nothing when the folder cannot be read.
std::optional<std::vector<std::u16string>> ListUsbFiles(std::u16string_view folder, std::u16string_view extension,
                                                        std::u16string_view otherExtension);
