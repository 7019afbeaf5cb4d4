// The files that pictures and fonts are read from: "file://" paths, which are sought on every file system, and the one
// font that is built into the driver.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "gui/runtime/files/file_object.h"

inline constexpr std::string_view kBuiltInFontName = "DroidSans.ttf";

// Closed at the end of its life.
class FileStream {
 public:
  explicit FileStream(ByteView memory) : memory_(memory) {}
  explicit FileStream(FileObject* object) : object_(object) {}
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  uint64_t Size() const { return object_ ? GetFileObjectSize(object_) : memory_.size(); }
  // The size of the buffer, or 0 when it cannot be filled.
  size_t StreamRead(MutableByteView buffer);
  EFI_STATUS StreamSeek(int64_t offset, SeekOrigin origin);

 private:
  FileObject* object_ = nullptr;
  ByteView memory_;
  uint64_t position_ = 0;  // in memory_
};

// Null when there is no such file.
std::unique_ptr<FileStream> OpenStream(std::string_view path, uint64_t mode);
std::unique_ptr<FileStream> OpenReadStream(std::string_view path);

// Nothing also for a file that is larger than `maximumSize` or cannot be read to its end.
std::optional<Bytes> ReadWholeStream(std::string_view path, uint64_t maximumSize);
