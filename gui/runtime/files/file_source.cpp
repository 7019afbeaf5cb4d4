#include "gui/runtime/files/file_source.h"

#include <string>

#include "platform/base/device_path.h"
#include "platform/base/file.h"
#include "platform/base/firmware_file.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace {

class MemorySource : public FileSource {
 public:
  MemorySource(uint64_t start, uint64_t size) : start_(start), size_(size) {}

  uint64_t Size() override { return size_; }
  EFI_STATUS Read(uint64_t position, MutableByteView buffer) override {
    std::ranges::copy(ViewBytes(reinterpret_cast<const void*>(start_ + position), buffer.size()), buffer.begin());
    return EFI_SUCCESS;
  }

 private:
  uint64_t start_;
  uint64_t size_;
};

class OwnedMemorySource final : public MemorySource {
 public:
  explicit OwnedMemorySource(Bytes bytes)
      : MemorySource(reinterpret_cast<uint64_t>(bytes.data()), bytes.size()), bytes_(std::move(bytes)) {}

 private:
  Bytes bytes_;
};

class DiskSource final : public FileSource {
 public:
  DiskSource(EFI_DISK_IO_PROTOCOL* disk, uint32_t mediaId, uint64_t start, uint64_t size)
      : disk_(disk), mediaId_(mediaId), start_(start), size_(size) {}

  uint64_t Size() override { return size_; }
  EFI_STATUS Read(uint64_t position, MutableByteView buffer) override {
    return disk_->ReadDisk(disk_, mediaId_, start_ + position, buffer.size(), buffer.data());
  }

 private:
  EFI_DISK_IO_PROTOCOL* disk_;
  uint32_t mediaId_;
  uint64_t start_;
  uint64_t size_;
};

class LoadFileSource final : public FileSource {
 public:
  LoadFileSource(EFI_LOAD_FILE_PROTOCOL* loader, ByteView path) : loader_(loader), path_(CopyOf(path)) {}

  bool HasPositions() const override { return false; }
  uint64_t Size() override {
    size_t size = 0;
    return loader_->LoadFile(loader_, AsDevicePath(path_), false, &size, nullptr) == EFI_BUFFER_TOO_SMALL ? size : 0;
  }
  EFI_STATUS Read(uint64_t, MutableByteView buffer) override {
    size_t size = buffer.size();
    RETURN_IF_ERROR(loader_->LoadFile(loader_, AsDevicePath(path_), false, &size, buffer.data()));
    return size == buffer.size() ? EFI_SUCCESS : EFI_END_OF_FILE;
  }

 private:
  EFI_LOAD_FILE_PROTOCOL* loader_;
  Bytes path_;
};

class VolumeFileSource final : public FileSource {
 public:
  VolumeFileSource(File file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t Size() override { return size_; }
  EFI_STATUS Read(uint64_t position, MutableByteView buffer) override { return file_.ReadAt(position, buffer); }

 private:
  File file_;
  uint64_t size_;
};

std::unique_ptr<FileSource> OpenWholeVolume(EFI_HANDLE volume) {
  auto* blocks = HandleProtocol<EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL>(volume);
  EFI_PHYSICAL_ADDRESS base = 0;
  uint64_t size = 0;
  if (blocks && !EFI_ERROR(blocks->GetPhysicalAddress(blocks, &base))) {
    size_t blockSize = 0, count = 0;
    for (EFI_LBA lba = 0; !EFI_ERROR(blocks->GetBlockSize(blocks, lba, &blockSize, &count)) && count != 0;
         lba += count) {
      size += blockSize * count;
    }
  }
  return std::make_unique<MemorySource>(base, size);
}

bool FileHasName(EFI_HANDLE volume, const EFI_GUID& file, std::string_view name) {
  std::string digits = Format("%g", file);
  std::string wanted(name);
  std::erase(digits, '-');
  std::erase(wanted, '-');
  const size_t common = std::min(digits.size(), wanted.size());
  if (common != 0 && EqualsIgnoringCase(digits.substr(0, common), wanted.substr(0, common))) return true;
  const auto label = ReadVolumeSection(volume, file, EFI_SECTION_USER_INTERFACE);
  return label && EqualsIgnoringCase(Narrow(Utf16FromBytes(*label)), name);
}

std::optional<Bytes> ReadWholeFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL& files, const EFI_GUID& name) {
  PoolPtr<void> data;
  size_t size = 0;
  uint8_t type = 0;
  uint32_t attributes = 0, authentication = 0;
  const EFI_STATUS status = files.ReadFile(&files, &name, data.Out(), &size, &type, &attributes, &authentication);
  if (EFI_ERROR(status)) return std::nullopt;
  return CopyOf(ViewBytes(data.get(), size));
}

}  // namespace

std::unique_ptr<FileSource> OpenMemory(uint64_t start, uint64_t length) {
  const uint64_t rest = start == 0 ? UINT64_MAX : 0 - start;
  if (length > rest) return nullptr;
  return std::make_unique<MemorySource>(start, length != 0 ? length : rest);
}

std::unique_ptr<FileSource> OpenBlockDevice(EFI_HANDLE device, uint64_t start, uint64_t length) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(device);
  auto* disk = HandleProtocol<EFI_DISK_IO_PROTOCOL>(device);
  if (!blocks || !disk) return nullptr;
  const uint64_t mediaSize = blocks->Media->BlockSize * (blocks->Media->LastBlock + 1);
  if (!RangeFits(start, length, mediaSize)) return nullptr;
  return std::make_unique<DiskSource>(disk, blocks->Media->MediaId, start, length != 0 ? length : mediaSize - start);
}

std::unique_ptr<FileSource> OpenLoadFile(EFI_HANDLE device) {
  auto* loader = HandleProtocol<EFI_LOAD_FILE_PROTOCOL>(device);
  const ByteView path = DevicePathOfHandle(device);
  if (!loader || path.empty()) return nullptr;
  return std::make_unique<LoadFileSource>(loader, path);
}

std::unique_ptr<FileSource> OpenFileSystemFile(EFI_HANDLE volume, std::string_view path, uint64_t mode) {
  File file = File::OpenVolume(volume).Open(path.empty() ? u"\\" : Widen(path), mode);
  const auto info = file.Info();
  if (!info) return nullptr;
  return std::make_unique<VolumeFileSource>(std::move(file), info->size);
}

std::unique_ptr<FileSource> OpenFirmwareVolumeFile(EFI_HANDLE volume, std::string_view name, uint8_t sectionType) {
  const auto* files = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(volume);
  if (!files) return nullptr;
  if (name.empty()) return OpenWholeVolume(volume);

  Bytes key(files->KeySize);
  EFI_GUID file;
  do {
    uint8_t type = EFI_FV_FILETYPE_ALL;
    uint32_t attributes = 0;
    size_t size = 0;
    if (EFI_ERROR(files->GetNextFile(files, key.data(), &type, &file, &attributes, &size))) return nullptr;
  } while (!FileHasName(volume, file, name));

  auto bytes = sectionType == EFI_SECTION_ALL ? ReadWholeFile(*files, file)
                                              : ReadVolumeSection(volume, file, EFI_SECTION_TYPE{sectionType});
  return bytes ? std::make_unique<OwnedMemorySource>(std::move(*bytes)) : nullptr;
}
