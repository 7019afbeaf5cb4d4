#include "gui/runtime/files/file_stream.h"

#include <string>
#include <vector>

#include "generated/builtin_font.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/uefi/driver_model.h"

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr size_t kMaxPathLength = 506;
constexpr uint8_t kDefaultSectionType = 3;

// What follows the volume in a path such as "fs12:\a.png"; nothing for a path of another form.
std::optional<std::string_view> PathBelowVolume(std::string_view path) {
  const size_t colon = path.find(":\\");
  if (colon == path.npos || !EqualsIgnoringCase(path.substr(0, 2), "fs") || !ParseUnsigned(path.substr(2, colon - 2))) {
    return std::nullopt;
  }
  const std::string_view below = path.substr(colon + 2);
  return below.empty() ? std::nullopt : std::optional(below);
}

// The driver's own volume comes first, then a volume that the path names, then all the others.
FileObject* OpenOnAnyVolume(std::string_view path, uint64_t mode) {
  const auto openOn = [mode](size_t volume, std::string_view file) {
    return OpenFileObject(Format("fs%u:\\%s", volume, file), mode, kDefaultSectionType);
  };
  const std::vector<EFI_HANDLE> volumes = LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  const auto* image = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle);
  const size_t own = std::ranges::find(volumes, image ? image->DeviceHandle : nullptr) - volumes.begin();

  FileObject* object = own < volumes.size() ? openOn(own, path) : nullptr;
  const auto below = PathBelowVolume(path);
  if (!object && below) object = OpenFileObject(path, mode, kDefaultSectionType);
  for (size_t volume = 0; !object && volume < volumes.size(); ++volume) {
    if (volume != own) object = openOn(volume, below.value_or(path));
  }
  return object;
}

}  // namespace

FileStream::~FileStream() {
  if (object_) CloseFileObject(object_);
}

size_t FileStream::StreamRead(MutableByteView buffer) {
  if (object_) return EFI_ERROR(FileObjectRead(object_, buffer)) ? 0 : buffer.size();
  if (!RangeFits(position_, buffer.size(), memory_.size())) return 0;
  std::ranges::copy(memory_.subspan(position_, buffer.size()), buffer.begin());
  position_ += buffer.size();
  return buffer.size();
}

EFI_STATUS FileStream::StreamSeek(int64_t offset, SeekOrigin origin) {
  if (origin > SeekOrigin::kEnd) return EFI_INVALID_PARAMETER;
  if (object_) return FileObjectSeek(object_, offset, origin);
  const auto position = SeekPosition(position_, memory_.size(), offset, origin);
  if (!position) return EFI_INVALID_PARAMETER;
  position_ = *position;
  return EFI_SUCCESS;
}

std::unique_ptr<FileStream> OpenStream(std::string_view path, uint64_t mode) {
  if (path == kBuiltInFontName) return std::make_unique<FileStream>(ElementBytes(kBuiltinFont));
  if (!EqualsIgnoringCase(path.substr(0, kFileScheme.size()), kFileScheme)) return nullptr;
  path.remove_prefix(kFileScheme.size());
  FileObject* object = path.size() <= kMaxPathLength ? OpenOnAnyVolume(path, mode & File::kReadWrite) : nullptr;
  return object ? std::make_unique<FileStream>(object) : nullptr;
}

std::unique_ptr<FileStream> OpenReadStream(std::string_view path) { return OpenStream(path, File::kRead); }

std::optional<Bytes> ReadWholeStream(std::string_view path, uint64_t maximumSize) {
  const auto stream = OpenReadStream(path);
  if (!stream || stream->Size() > maximumSize) return std::nullopt;
  Bytes bytes(stream->Size());
  if (stream->StreamRead(bytes) != bytes.size()) return std::nullopt;
  return bytes;
}
