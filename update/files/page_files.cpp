// The USB drives as the setup pages see them: whole files by path, on a list that is read again each time.

#include "gui/pages/upcalls.h"
#include "update/files/usb_volumes.h"

std::vector<UsbDrive> ListUsbDrives() {
  std::vector<UsbDrive> drives;
  if (EFI_ERROR(RefreshUsbVolumeList())) return drives;
  for (size_t usb = 0; usb < UsbVolumes.UsbCount(); ++usb) {
    const size_t volume = UsbVolumes.usbToVolume[usb];
    drives.push_back({UsbVolumes.volumeNames[volume], UsbVolumes.volumeSizeNames[volume]});
  }
  return drives;
}

// An earlier file of the name stays whole until the new one is written in full beside it.
WriteResult WriteUsbFile(std::u16string_view path, ByteView bytes) {
  constexpr WriteResult kNoDrive = {EFI_NOT_FOUND, WriteStep::kCreate};
  if (UsbVolumes.VolumeCount() == 0 && EFI_ERROR(RefreshUsbVolumeList())) return kNoDrive;
  const std::optional<PathOnVolume> resolved = ResolveVolumePath(UsbVolumes, path);
  if (!resolved) return kNoDrive;
  return resolved->root.Replace(resolved->path, bytes);
}

std::optional<Bytes> ReadUsbFile(std::u16string_view path, uint64_t maximumSize) {
  if (UsbVolumes.VolumeCount() == 0 && EFI_ERROR(RefreshUsbVolumeList())) return std::nullopt;
  const File file = OpenFileByPath(UsbVolumes, path, File::kRead);
  Bytes contents;
  if (!file || ReadWholeFile(file, contents, maximumSize) != contents.size()) return std::nullopt;
  if (contents.empty()) {
    const std::optional<FileInfo> info = file.Info();
    if (!info || info->IsDirectory() || info->size != 0) return std::nullopt;
  }
  return contents;
}

std::optional<std::vector<UsbFolderEntry>> ListUsbFolder(std::u16string_view folder, std::u16string_view extension,
                                                         std::u16string_view otherExtension) {
  if (UsbVolumes.VolumeCount() == 0 && EFI_ERROR(RefreshUsbVolumeList())) return std::nullopt;
  const std::u16string_view extensions[2] = {extension, otherExtension};
  const auto entries = ListDirectory(UsbVolumes, folder, extensions);
  if (!entries) return std::nullopt;
  std::vector<UsbFolderEntry> listed;
  for (const DirectoryEntry& entry : *entries) {
    listed.push_back({entry.name, entry.isDirectory, DescribeDirectoryEntry(entry)});
  }
  return listed;
}
