// The firmware archive: the first entry of a ZIP file, unpacked with raw DEFLATE and checked with its CRC-32. The
// archive comes from the network, so every size in it is checked against the bytes that arrived.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

struct ZipEntry {
  std::string name;  // As the archive gives it; never used as a path.
  Bytes data;
};

struct UnzipResult {
  // EFI_UNSUPPORTED for a form we do not read, EFI_CRC_ERROR, EFI_COMPROMISED_DATA, EFI_OUT_OF_RESOURCES.
  EFI_STATUS status = EFI_SUCCESS;
  ZipEntry entry;
};

// The biggest image unpacked.
constexpr size_t kZipMaxUnpacked = 64u << 20;

UnzipResult UnzipFirstEntry(ByteView archive);

// The name under which an unpacked image is written to the root of a stick: "\" and the entry's bare name when that
// ends in ".cap" (its stem shortened so that the whole fits `capacity` characters), else kDefaultImageFileName.
std::u16string UsbImageFileName(std::string_view entryName, size_t capacity = 15);
constexpr std::u16string_view kDefaultImageFileName = u"\\Download.cap";
