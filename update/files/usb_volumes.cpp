#include "update/files/usb_volumes.h"

#include <algorithm>

#include "platform/base/allocation.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

UsbVolumeList UsbVolumes;

namespace {

// Room for a label of 14 characters: a volume with a longer one is listed without its size.
constexpr size_t kFileSystemInfoSize = 66;

std::optional<uint64_t> VolumeSize(const File& root) {
  alignas(8) uint8_t buffer[kFileSystemInfoSize] = {};
  size_t size = sizeof buffer;
  if (EFI_ERROR(root.Get()->GetInfo(root.Get(), &EFI_FILE_SYSTEM_INFO::kGuid, &size, buffer))) return std::nullopt;
  const auto info = ReadAt<EFI_FILE_SYSTEM_INFO>(ViewBytes(buffer, size));
  if (!info) return std::nullopt;
  return info->VolumeSize;
}

// Whole megabytes, or below one megabyte whole kilobytes, so that a small volume, such as the one that holds a loader
// handed to the machine, is not named as if it were empty.
std::u16string SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t{1} << 20)) return Format(u"%d MB", bytes >> 20);
  return Format(u"%d KB", bytes == 0 ? 0 : std::max<uint64_t>(bytes >> 10, 1));
}

}  // namespace

bool IsUsbStoragePath(ByteView devicePath) {
  bool usb = false;
  for (const DevicePathNode& node : DevicePathNodes(devicePath)) {
    if (node.Type() == MESSAGING_DEVICE_PATH) {
      if (node.SubType() != MSG_USB_DP) break;
      usb = true;
    } else if (node.Is(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP)) {
      return false;
    }
  }
  return usb;
}

bool EnumerateUsbVolumes(UsbVolumeList& list) {
  list = {};
  list.handles = LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (list.handles.empty()) return false;

  const size_t count = list.VolumeCount();
  list.isUsb.resize(count);
  list.volumeNames.resize(count);
  list.volumeSizeNames.resize(count);
  for (size_t volume = 0; volume < count; ++volume) {
    const std::u16string name = Format(u"fs%d:\\", volume);
    list.volumeNames[volume] = name;
    list.volumeSizeNames[volume] = name;
    list.isUsb[volume] = IsUsbStoragePath(DevicePathOfHandle(list.handles[volume]));

    const File root = File::OpenVolume(list.handles[volume]);
    if (!root) continue;
    // One volume has one name in every list: one stick under two names would have the user look for a file on the
    // wrong drive. A USB volume keeps its volume number too, as the path that a file is saved to names it.
    const std::optional<uint64_t> bytes = VolumeSize(root);
    const char16_t* kind = list.isUsb[volume] ? u"USB " : u"";
    if (bytes) list.volumeSizeNames[volume] = Format(u"fs%d:\\ [%s%s]", volume, kind, SizeText(*bytes));
    if (!list.isUsb[volume]) continue;
    list.usbToVolume.push_back(volume);
    list.usbNames.push_back(name);
  }
  return true;
}

EFI_STATUS RefreshUsbVolumeList() { return EnumerateUsbVolumes(UsbVolumes) ? EFI_SUCCESS : EFI_UNSUPPORTED; }

EFI_STATUS FreeUsbVolumeList() {
  UsbVolumes = {};
  return EFI_SUCCESS;
}

void TrimChar(std::u16string& text, char16_t character) {
  const size_t first = text.find_first_not_of(character);
  if (first == std::u16string::npos) return text.clear();
  text.erase(text.find_last_not_of(character) + 1);
  text.erase(0, first);
}

uint64_t SplitVolumePath(std::u16string_view path) {
  std::u16string prefix(path.substr(0, path.find(u':')));
  TrimChar(prefix, u'f');
  TrimChar(prefix, u's');
  size_t position = prefix.find_first_not_of(u' ');
  uint64_t number = 0;
  for (; position < prefix.size() && IsDigit(prefix[position]); ++position) {
    const uint64_t digit = prefix[position] - u'0';
    if (number > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    number = number * 10 + digit;
  }
  return number;
}

std::optional<PathOnVolume> ResolveVolumePath(const UsbVolumeList& list, std::u16string_view path) {
  const uint64_t volume = SplitVolumePath(path);
  if (volume >= list.VolumeCount()) return std::nullopt;
  const size_t backslash = path.find(u'\\');
  if (backslash == std::u16string_view::npos) return std::nullopt;
  File root = File::OpenVolume(list.handles[volume]);
  if (!root) return std::nullopt;
  return PathOnVolume{std::move(root), std::u16string(path.substr(backslash))};
}

File OpenFileByPath(const UsbVolumeList& list, std::u16string_view path, uint64_t mode) {
  const std::optional<PathOnVolume> resolved = ResolveVolumePath(list, path);
  if (!resolved) return {};
  File file = resolved->root.Open(resolved->path, mode);
  if (file && mode == File::kRead) file.Get()->SetPosition(file.Get(), 0);
  return file;
}

size_t ReadWholeFile(const File& file, Bytes& buffer, uint64_t maximumSize) {
  if (!file || EFI_ERROR(file.Get()->SetPosition(file.Get(), 0))) return 0;
  const std::optional<FileInfo> info = file.Info();
  if (!info || info->IsDirectory() || info->size > maximumSize) return 0;
  Bytes contents;
  if (!TryResize(contents, info->size) || EFI_ERROR(file.ReadAt(0, contents))) return 0;
  buffer = std::move(contents);
  return buffer.size();
}

size_t WriteWholeFile(const File& file, ByteView bytes) {
  if (!file || (bytes.empty() && bytes.data() == nullptr)) return 0;
  if (EFI_ERROR(file.WriteAt(0, bytes))) return 0;
  // A longer file that was there before would keep its tail.
  Bytes record;
  EFI_FILE_PROTOCOL* handle = file.Get();
  const EFI_STATUS status = FetchSized(
      record, [&](size_t* size, void* buffer) { return handle->GetInfo(handle, &EFI_FILE_INFO::kGuid, size, buffer); });
  auto info = ReadAt<EFI_FILE_INFO>(record);
  if (EFI_ERROR(status) || !info) return 0;
  if (info->FileSize != bytes.size()) {
    info->FileSize = bytes.size();
    std::memcpy(record.data(), &*info, sizeof *info);
    if (EFI_ERROR(handle->SetInfo(handle, &EFI_FILE_INFO::kGuid, record.size(), record.data()))) return 0;
  }
  return bytes.size();
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const UsbVolumeList& list, std::u16string_view path,
                                                         const std::u16string_view (&extensions)[2]) {
  const File folder = OpenFileByPath(list, path, File::kRead);
  if (!folder) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  for (FileInfo& entry : folder.List()) {
    if (entry.name == u".") continue;
    const bool wanted = entry.IsDirectory() || entry.name.find(extensions[0]) != std::u16string::npos ||
                        entry.name.find(extensions[1]) != std::u16string::npos;
    if (!wanted) continue;
    entries.push_back(
        {std::move(entry.name), entry.IsDirectory(), entry.IsDirectory() ? 0 : entry.size, entry.modified});
  }
  return entries;
}

std::u16string DescribeDirectoryEntry(const DirectoryEntry& entry) {
  const EFI_TIME& time = entry.modified;
  const std::u16string date =
      Format(u"%02d/%02d/%d %02d:%02d", time.Month, time.Day, time.Year, time.Hour, time.Minute);
  if (entry.isDirectory) return Format(u"%s          %s        %s", date, u"<DIR>", entry.name);
  return Format(u"%s     %10d        %s", date, static_cast<uint32_t>(entry.size), entry.name);
}
