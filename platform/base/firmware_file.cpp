#include "platform/base/firmware_file.h"

#include "platform/base/device_path.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/uefi/driver_model.h"

std::optional<Bytes> ReadVolumeSection(EFI_HANDLE volume, const EFI_GUID& file, EFI_SECTION_TYPE type,
                                       size_t instance) {
  const auto* files = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(volume);
  if (!files) return std::nullopt;
  PoolPtr<void> section;
  size_t size = 0;
  uint32_t authentication = 0;
  if (EFI_ERROR(files->ReadSection(files, &file, type, instance, section.Out(), &size, &authentication)))
    return std::nullopt;
  return CopyOf(ViewBytes(section.get(), size));
}

std::optional<Bytes> ReadFirmwareSection(const EFI_GUID& file, EFI_SECTION_TYPE type, size_t instance) {
  for (EFI_HANDLE volume : LocateHandles<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    if (std::optional<Bytes> section = ReadVolumeSection(volume, file, type, instance)) return section;
  }
  return std::nullopt;
}

std::optional<Bytes> ReadImageFileSection(EFI_HANDLE image, EFI_SECTION_TYPE type, size_t instance) {
  const auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
  if (!loaded) return std::nullopt;
  const auto file = FindNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(DevicePathBytes(loaded->FilePath));
  if (!file) return std::nullopt;
  return ReadVolumeSection(loaded->DeviceHandle, file->FvFileName, type, instance);
}

std::optional<FfsFileExtent> ReadFfsFileExtent(ByteView data) {
  constexpr uint8_t kLargeFile = 0x01;
  const auto header = ReadAt<EFI_FFS_FILE_HEADER>(data);
  if (!header) return std::nullopt;
  FfsFileExtent file{sizeof *header, header->Size};
  if (header->Attributes & kLargeFile) {
    const auto size = ReadAt<uint64_t>(data, sizeof *header);
    // A size whose upper half is set lies beyond any volume rather than being taken for its lower half.
    if (!size || *size > data.size()) return std::nullopt;
    file = {sizeof *header + sizeof(uint64_t), static_cast<size_t>(*size)};
  }
  if (file.size < file.headerSize || file.size > data.size()) return std::nullopt;
  return file;
}
