// An open file or folder on a UEFI file system, closed at the end of its life.
#pragma once

#include <string>
#include <utility>

#include "platform/base/bytes.h"
#include "platform/uefi/storage.h"

struct FileInfo {
  std::u16string name;
  uint64_t size = 0;
  uint64_t attributes = 0;
  EFI_TIME created{};
  EFI_TIME modified{};

  bool IsDirectory() const { return (attributes & EFI_FILE_DIRECTORY) != 0; }
};

// How writing a whole file ended. A file that cannot be created at all (a file system that is read but not
// written) is another failure, for the user, than contents that did not fit or could not be written.
enum class WriteStep : uint8_t { kCreate, kWrite };
struct WriteResult {
  EFI_STATUS status = EFI_SUCCESS;
  WriteStep step = WriteStep::kWrite;  // the step that failed; kWrite when none did
};

// Every operation on a file that is not open fails.
class File {
 public:
  static constexpr uint64_t kRead = EFI_FILE_MODE_READ;
  static constexpr uint64_t kReadWrite = kRead | EFI_FILE_MODE_WRITE;
  static constexpr uint64_t kCreate = kReadWrite | EFI_FILE_MODE_CREATE;

  File() = default;
  explicit File(EFI_FILE_PROTOCOL* file) : file_(file) {}
  File(File&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
  File& operator=(File&& other) noexcept;
  ~File() { Close(); }

  // The root folder of the file system on `volume`.
  static File OpenVolume(EFI_HANDLE volume);

  File Open(const std::u16string& path, uint64_t mode = kRead, EFI_STATUS* status = nullptr) const;
  explicit operator bool() const { return file_ != nullptr; }
  EFI_FILE_PROTOCOL* Get() const { return file_; }

  std::optional<FileInfo> Info() const;
  // The entries of a folder.
  std::vector<FileInfo> List() const;

  // A short read or write is an error.
  EFI_STATUS ReadAt(uint64_t position, MutableByteView bytes) const;
  EFI_STATUS WriteAt(uint64_t position, ByteView bytes) const;
  // Nothing for a folder, for a file larger than `maximumSize`, or for one that memory cannot hold.
  std::optional<Bytes> ReadAll(uint64_t maximumSize) const;

  EFI_STATUS Rename(std::u16string_view name) const;
  EFI_STATUS Flush() const;
  // These two leave the object closed.
  EFI_STATUS Delete();
  void Close();

  // Makes `path`, below this folder, hold exactly `bytes`. An earlier file gives way only once they are all written,
  // and whatever fails, the path names either it or the new file. Nothing else in the folder is touched.
  WriteResult Replace(const std::u16string& path, ByteView bytes) const;

 private:
  EFI_STATUS FetchInfo(Bytes& record) const;
  // A name for a file of our own in `folder` that nothing there has yet; nothing, with `status` saying why, when none
  // is free.
  std::optional<std::u16string> UnusedName(const std::u16string& folder, std::u16string_view extension,
                                           EFI_STATUS& status) const;

  EFI_FILE_PROTOCOL* file_ = nullptr;
};
