#include "gui/runtime/files/file_object.h"

#include <string>
#include <vector>

#include "gui/runtime/files/file_source.h"
#include "platform/base/file.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/uefi/firmware_volume.h"

struct FileObject {
  static constexpr uint32_t kFrontGuard = 0x4B4D4641;  // "AFMK"
  static constexpr uint32_t kBackGuard = 0x444D5A56;   // "VZMD"

  uint32_t frontGuard = kFrontGuard;
  std::unique_ptr<FileSource> source;
  uint64_t position = 0;
  uint32_t backGuard = kBackGuard;
};

namespace {

std::vector<FileObject*> openObjects;

// The list comes first: the guards of a closed object are no longer ours to read.
bool IsOpen(const FileObject* object) {
  return std::ranges::count(openObjects, object) != 0 && object->frontGuard == FileObject::kFrontGuard &&
         object->backGuard == FileObject::kBackGuard;
}

std::u16string VolumeLabel(EFI_HANDLE volume) {
  const File root = File::OpenVolume(volume);
  Bytes info;
  if (!root) return {};
  FetchSized(info, [&root](size_t* size, void* buffer) {
    return root.Get()->GetInfo(root.Get(), &EFI_FILE_SYSTEM_INFO::kGuid, size, buffer);
  });
  return Utf16FromBytes(ByteView(info).subspan(std::min(info.size(), sizeof(EFI_FILE_SYSTEM_INFO))));
}

EFI_HANDLE FindVolumeByLabel(std::string_view prefix) {
  const auto same = [](char typed, char16_t labelled) {
    return typed == labelled || (typed == '_' && labelled == u' ');
  };
  for (EFI_HANDLE volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    const std::u16string label = VolumeLabel(volume).substr(0, prefix.size());
    if (!prefix.empty() && std::ranges::equal(prefix, label, same)) return volume;
  }
  return nullptr;
}

// The device of one kind that the first number in the path counts to; null when there is none.
template <typename Protocol>
EFI_HANDLE NumberedDevice(std::string_view path) {
  constexpr std::string_view kDigits = "0123456789";
  path.remove_prefix(std::min(path.find_first_of(kDigits), path.size()));
  const auto number = ParseUnsigned(path.substr(0, path.find_first_not_of(kDigits)));
  const std::vector<EFI_HANDLE> handles = LocateHandles<Protocol>();
  return number && *number < handles.size() ? handles[*number] : nullptr;
}

std::string_view TakeField(std::string_view& text) {
  const std::string_view field = text.substr(0, text.find(':'));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return field;
}

uint64_t TakeHexField(std::string_view& text) {
  std::string_view field = TakeField(text);
  while (field.starts_with(' ')) field.remove_prefix(1);
  if (field.starts_with("0x") || field.starts_with("0X")) field.remove_prefix(2);
  return ParseUnsigned(field.substr(0, field.find_first_not_of("0123456789abcdefABCDEF")), 16).value_or(0);
}

std::unique_ptr<FileSource> OpenSource(std::string_view path, uint64_t mode, uint8_t defaultSectionType) {
  if (path.find(':') == path.npos) return nullptr;
  std::string_view rest = path;
  const std::string_view prefix = TakeField(rest);
  if (EFI_HANDLE volume = FindVolumeByLabel(prefix)) return OpenFileSystemFile(volume, rest, mode);

  const auto isKind = [prefix](std::string_view kind) {
    return EqualsIgnoringCase(prefix.substr(0, kind.size()), kind);
  };
  if (isKind("fs")) return OpenFileSystemFile(NumberedDevice<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(path), rest, mode);
  if (isKind("l")) return OpenLoadFile(NumberedDevice<EFI_LOAD_FILE_PROTOCOL>(path));
  if (isKind("fv")) {
    if (rest.starts_with('/') || rest.starts_with('\\')) rest.remove_prefix(1);
    const std::string_view name = TakeField(rest);
    const auto sectionType = rest.empty() ? defaultSectionType : static_cast<uint8_t>(TakeHexField(rest));
    return OpenFirmwareVolumeFile(NumberedDevice<EFI_FIRMWARE_VOLUME2_PROTOCOL>(path), name, sectionType);
  }
  const uint64_t start = TakeHexField(rest);
  const uint64_t length = TakeHexField(rest);
  if (isKind("b")) return OpenBlockDevice(NumberedDevice<EFI_BLOCK_IO_PROTOCOL>(path), start, length);
  return isKind("a") ? OpenMemory(start, length) : nullptr;
}

}  // namespace

FileObject* OpenFileObject(std::string_view path, uint64_t mode, uint8_t defaultSectionType) {
  auto source = OpenSource(path, mode, defaultSectionType);
  return source ? openObjects.emplace_back(new FileObject{.source = std::move(source)}) : nullptr;
}

EFI_STATUS CloseFileObject(FileObject* object) {
  if (!IsOpen(object)) return EFI_INVALID_PARAMETER;
  std::erase(openObjects, object);
  delete object;
  return EFI_SUCCESS;
}

uint64_t GetFileObjectSize(FileObject* object) { return IsOpen(object) ? object->source->Size() : 0; }

EFI_STATUS FileObjectSeek(FileObject* object, int64_t offset, SeekOrigin origin) {
  if (!IsOpen(object)) return EFI_INVALID_PARAMETER;
  if (!object->source->HasPositions() || (origin == SeekOrigin::kEnd && offset != 0)) return EFI_UNSUPPORTED;
  const uint64_t size = object->source->Size();
  const auto position = SeekPosition(object->position, size, offset, origin);
  if (!position) return EFI_NOT_FOUND;
  object->position = *position;
  return EFI_SUCCESS;
}

EFI_STATUS FileObjectRead(FileObject* object, MutableByteView buffer) {
  if (!IsOpen(object)) return EFI_INVALID_PARAMETER;
  FileSource& source = *object->source;
  if (!RangeFits(object->position, buffer.size(), source.Size())) return EFI_END_OF_FILE;
  RETURN_IF_ERROR(source.Read(object->position, buffer));
  if (source.HasPositions()) object->position += buffer.size();
  return EFI_SUCCESS;
}

std::optional<uint64_t> SeekPosition(uint64_t position, uint64_t size, int64_t offset, SeekOrigin origin) {
  if (origin == SeekOrigin::kEnd) return size;
  uint64_t target = 0;
  if (origin > SeekOrigin::kEnd ||
      __builtin_add_overflow(origin == SeekOrigin::kCurrent ? position : 0, offset, &target) || target > size) {
    return std::nullopt;
  }
  return target;
}
