// The file systems of the machine, named for the user, and whole-file access by a path of the form fs1:\dir\file.
// Screen capture, user profiles and the flash utility share one list of the volumes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"

struct UsbVolumeList {
  // In the order in which the firmware lists them; N of fsN: is an index into it.
  std::vector<EFI_HANDLE> handles;
  std::vector<bool> isUsb;
  std::vector<std::u16string> volumeNames;  // "fs3:\"
  // For the user: "fs3:\ [USB 7629 MB]", "fs0:\ [7629 MB]" for another kind, or the plain name without a size.
  std::vector<std::u16string> volumeSizeNames;
  // Of the USB volumes, counted from 0 in volume order.
  std::vector<size_t> usbToVolume;
  std::vector<std::u16string> usbNames;  // "fs3:\", by volume number

  size_t VolumeCount() const { return handles.size(); }
  size_t UsbCount() const { return usbToVolume.size(); }
};

// The one list, empty until it is refreshed.
extern UsbVolumeList UsbVolumes;

// EFI_UNSUPPORTED when the machine has no file system at all.
EFI_STATUS RefreshUsbVolumeList();
// False when there is no file system.
bool EnumerateUsbVolumes(UsbVolumeList& list);
EFI_STATUS FreeUsbVolumeList();

// Whether a device path leads over USB to something that is not an optical drive.
bool IsUsbStoragePath(ByteView devicePath);

// The root folder of the volume that a path fsN:\dir\file names, and the path below it (\dir\file). Nothing when the
// list has no such volume, its root cannot be opened, or the path has no backslash.
struct PathOnVolume {
  File root;
  std::u16string path;
};
std::optional<PathOnVolume> ResolveVolumePath(const UsbVolumeList& list, std::u16string_view path);

// Closed when no path, volume or file of that name exists.
File OpenFileByPath(const UsbVolumeList& list, std::u16string_view path, uint64_t mode);
// N of a path fsN:..., all ones when it is too large.
uint64_t SplitVolumePath(std::u16string_view path);
void TrimChar(std::u16string& text, char16_t character);

// The number of bytes read into `buffer`, 0 on failure. Files above `maximumSize` are not read, and neither are those
// that memory cannot hold.
size_t ReadWholeFile(const File& file, Bytes& buffer, uint64_t maximumSize);
// The number of bytes written, 0 on failure. The file ends where the bytes end.
size_t WriteWholeFile(const File& file, ByteView bytes);

struct DirectoryEntry {
  std::u16string name;
  bool isDirectory = false;
  uint64_t size = 0;  // 0 for a directory
  EFI_TIME modified{};
};

// A line of a file list in columns: the date, "<DIR>" or the size, and the name.
std::u16string DescribeDirectoryEntry(const DirectoryEntry& entry);

// The folders, and the files whose name contains one of the two texts (case matters); "." is left out.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const UsbVolumeList& list, std::u16string_view path,
                                                         const std::u16string_view (&extensions)[2]);
