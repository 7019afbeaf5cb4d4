// A disk with one file system in memory, which behaves like FAT: names ignore case, and folders list "." and "..".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/bytes.h"
#include "platform/uefi/storage.h"
#include "tests/firmware/firmware.h"

namespace sim {

// Device paths for disks, below PciRoot(0).
Bytes UsbPath(uint8_t port = 0);
Bytes SataPath(uint16_t port = 0);

class Disk {
 public:
  struct Node {
    std::u16string name;
    uint64_t attributes = 0;
    Bytes data;
    std::vector<std::shared_ptr<Node>> children;
    Node* parent = nullptr;

    bool IsFolder() const { return attributes & EFI_FILE_DIRECTORY; }
  };

  // Installs the device path, Block I/O and Simple File System on a new handle. A disk on USB is removable.
  static Disk& Attach(Bytes devicePath);
  // Pulls it out. Files that are still open answer EFI_NO_MEDIA.
  void Detach();

  EFI_HANDLE Handle() const { return handle_; }
  const Bytes& Path() const { return path_; }

  // Paths are like u"\\EFI\\BOOT\\BOOTX64.EFI"; folders on the way are made as needed.
  void Put(std::u16string_view path, Bytes data) { Make(path, EFI_FILE_ARCHIVE).data = std::move(data); }
  void MakeFolder(std::u16string_view path) { Make(path, EFI_FILE_DIRECTORY); }
  std::optional<Bytes> Get(std::u16string_view path) const;
  std::vector<std::u16string> List(std::u16string_view folder = u"\\") const;

  size_t OpenFileCount() const { return openFiles_; }

  EFI_BLOCK_IO_MEDIA media{};  // Set `ReadOnly` for a write-protected disk.
  // As some file systems do: a folder entry read into too small a buffer is reported as read, with the size it needs.
  bool folderReadsOverstate = false;
  size_t capacity = size_t{64} << 20;
  // Set to an error, what creating a file answers (as a file system does that it can read but not write), and what
  // every write answers (as a failing stick does).
  EFI_STATUS createFault = EFI_SUCCESS;
  EFI_STATUS writeFault = EFI_SUCCESS;
  // When set, what renaming a file to `name` answers instead of success, as a stick whose folder cannot be written.
  std::function<EFI_STATUS(std::u16string_view name)> renameFault;
  std::u16string label;

 private:
  class OpenFile;

  Node& Make(std::u16string_view path, uint64_t attributes);

  EFI_HANDLE handle_ = nullptr;
  Bytes path_;
  std::shared_ptr<Node> root_;
  size_t openFiles_ = 0;
  EFI_BLOCK_IO_PROTOCOL blocks_{};
  Bound<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, Disk> fileSystem_{};
};

}  // namespace sim
