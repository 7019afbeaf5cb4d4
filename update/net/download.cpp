#include "update/net/download.h"

#include "platform/base/debug.h"
#include "platform/base/device_path.h"
#include "platform/base/file.h"
#include "platform/base/protocol.h"
#include "platform/settings.h"
#include "update/image/flash_driver_launch.h"
#include "update/net/zip_entry.h"

namespace {

constexpr std::u16string_view kArchiveFileName = u"\\Download.zip";

// An ACPI root, a PCI controller, then USB: a stick, perhaps behind a hub.
bool IsUsbStick(EFI_HANDLE handle) {
  const auto nodes = DevicePathNodes(DevicePathOfHandle(handle));
  if (nodes.empty()) return false;
  DebugPrint("PartitionDevicePath->Type = %x\n", nodes[0].Type());
  return nodes.size() >= 3 && nodes[0].Is(ACPI_DEVICE_PATH, ACPI_DP) && nodes[1].Is(HARDWARE_DEVICE_PATH, HW_PCI_DP) &&
         nodes[2].Is(MESSAGING_DEVICE_PATH, MSG_USB_DP);
}

}  // namespace

std::optional<std::string> DownloadPathOf(const UpdateIndexEntry& entry) {
  if (!entry.Complete()) return std::nullopt;
  std::string path;
  for (const char16_t c : entry.ROMPath + u"/" + entry.Name) {
    if (c > 0x7E) return std::nullopt;
    path += c == u'\\' ? '/' : static_cast<char>(c);
  }
  if (!path.starts_with('/')) path.insert(path.begin(), '/');
  // The request is built from it; what it cannot carry is refused there too.
  if (!BuildHttpGet("h", path)) return std::nullopt;
  return path;
}

EFI_STATUS FetchUpdateIndex(HttpClient& http, std::string_view host, std::string_view path, UpdateIndex& index) {
  Bytes text;
  const EFI_STATUS status = http.Get(host, path, text);
  DebugPrint("GET_Idx Status = %r\n", http.SendFailed() ? status : EFI_SUCCESS);
  if (http.SendFailed()) DebugPrint("HTTP_GET cmd fail\n");
  if (!http.SendFailed()) {
    DebugPrint("HTTP_RecieveFile end, Status = %r\n", status);
    DebugPrint("contentBufferSize = %d\n", text.size());
  }
  if (EFI_ERROR(status)) return status;
  index = AnalyzeIdx({reinterpret_cast<const char*>(text.data()), text.size()});
  // A page that a network puts in the way (a hotel's login) or any other body without a single entry is no index:
  // it says nothing about the versions on offer, so it is a failure to read the index, never "up to date".
  if (index.entries.empty()) {
    DebugPrint("GET_Idx: the answer holds no index entry\n");
    return EFI_NOT_FOUND;
  }
  // The index names no module; the field stays empty.
  DebugPrint("Final (HTTPptr->IdexDataptr)->Module_name = %s\n", u"");
  DebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d\n", index.newest.Version);
  DebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s\n", index.newest.ROMPath);
  DebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s\n", index.newest.Name);
  return EFI_SUCCESS;
}

EFI_STATUS DownloadFirmware(HttpClient& http, std::string_view host, std::string_view path, bool unzip, bool copyToUsb,
                            FirmwareDownload& download) {
  DebugPrint("Download_File\n");
  EFI_STATUS status = http.Get(host, path, download.archive);
  if (EFI_ERROR(status)) {
    DebugPrint(http.SendFailed() ? "HTTP_GET File cmd Fail\n" : "HTTP_RecieveFile Fail\n");
    return status;
  }
  DebugPrint("HTTPptr->zipRomSize = %d\n", download.archive.size());
  download.fileName = kArchiveFileName;
  if (unzip) {
    UnzipResult unpacked = UnzipFirstEntry(download.archive);
    if (EFI_ERROR(unpacked.status)) {
      DebugPrint("File Unzip fail, Status = %r\n", unpacked.status);
      return unpacked.status;
    }
    download.image = std::move(unpacked.entry.data);
    download.fileName = UsbImageFileName(unpacked.entry.name);
    DebugPrint("gStg2BackupFileNames1[0].FileName = %s\n", download.fileName);
    DebugPrint("*Rom = %x\n", reinterpret_cast<uintptr_t>(download.image.data()));
    DebugPrint("*RomSize = %d\n", download.image.size());
  }
  if (!copyToUsb) return EFI_SUCCESS;
  // A good image on a stick may be the user's way back: one that is not the key owner's must not take its place.
  if (unzip && EFI_ERROR(VerifyImageSignature(download.image, settings::kUpdatePublicKey))) {
    DebugPrint("CopyFileToUSB: the image's signature does not hold\n");
    return EFI_SUCCESS;
  }
  CopyFileToUsb(download.fileName, unzip ? ByteView(download.image) : ByteView(download.archive));
  return EFI_SUCCESS;
}

EFI_STATUS CopyFileToUsb(std::u16string_view name, ByteView bytes) {
  DebugPrint("CopyFileToUSB\n");
  EFI_STATUS status = EFI_NOT_FOUND;
  for (EFI_HANDLE volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsUsbStick(volume)) continue;
    const File root = File::OpenVolume(volume);
    if (!root) continue;
    status = root.Replace(std::u16string(name), bytes).status;
  }
  return status;
}
