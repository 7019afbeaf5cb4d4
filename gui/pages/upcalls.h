// What the pages call in the folders above them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"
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
// Replaces the whole file, keeping an earlier one whole when the new one cannot be written. A drive that is gone fails
// to create the file with EFI_NOT_FOUND; a write that stopped short fails with EFI_VOLUME_FULL.
WriteResult WriteUsbFile(std::u16string_view path, ByteView bytes);
// Nothing when the file cannot be read or is larger than `maximumSize`.
std::optional<Bytes> ReadUsbFile(std::u16string_view path, uint64_t maximumSize);

// update: what a folder of a USB drive holds.
struct UsbFolderEntry {
  std::u16string name;
  bool isFolder = false;
  std::u16string line;  // the date, "<DIR>" or the size, and the name, in columns
};
// The folders (".." among them, below the root) and the files whose names hold one of the two texts; nothing when
// the folder cannot be read.
std::optional<std::vector<UsbFolderEntry>> ListUsbFolder(std::u16string_view folder, std::u16string_view extension,
                                                         std::u16string_view otherExtension);
