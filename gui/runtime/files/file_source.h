// The five kinds of thing that a path can name, behind one way of reading.
#pragma once

#include <memory>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

class FileSource {
 public:
  virtual ~FileSource() = default;

  virtual uint64_t Size() = 0;
  // The range lies within Size(). Anything short of filling the buffer is an error.
  virtual EFI_STATUS Read(uint64_t position, MutableByteView buffer) = 0;
  // A source without positions always delivers its file from the start.
  virtual bool HasPositions() const { return true; }
};

// All of these give null when there is nothing to open. A length of 0 means all that follows `start`.
std::unique_ptr<FileSource> OpenMemory(uint64_t start, uint64_t length);
std::unique_ptr<FileSource> OpenBlockDevice(EFI_HANDLE device, uint64_t start, uint64_t length);
std::unique_ptr<FileSource> OpenLoadFile(EFI_HANDLE device);
std::unique_ptr<FileSource> OpenFileSystemFile(EFI_HANDLE volume, std::string_view path, uint64_t mode);
// `name` is a file's GUID, the beginning of one, or its user-interface name; an empty one means the whole volume.
// Section type 0 means the whole file.
std::unique_ptr<FileSource> OpenFirmwareVolumeFile(EFI_HANDLE volume, std::string_view name, uint8_t sectionType);
