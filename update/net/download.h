// The update's use of HTTP: the index, the firmware archive, its unpacking, and the copy on USB sticks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/net/http_client.h"
#include "update/net/update_index.h"

// The server's path for an entry of the index: its path and name with slashes, or nothing when the entry names no
// file or its path cannot be asked for.
std::optional<std::string> DownloadPathOf(const UpdateIndexEntry& entry);

EFI_STATUS FetchUpdateIndex(HttpClient& http, std::string_view host, std::string_view path, UpdateIndex& index);

struct FirmwareDownload {
  Bytes archive;
  Bytes image;              // The unpacked first entry, when asked for.
  std::u16string fileName;  // What it is called on the sticks.
};

// Fetches the archive, and unpacks it when `unzip`; copies the result to the root of every USB stick when
// `copyToUsb`, and only once it is known to be whole: an unpacked image only when its signature holds.
EFI_STATUS DownloadFirmware(HttpClient& http, std::string_view host, std::string_view path, bool unzip, bool copyToUsb,
                            FirmwareDownload& download);

// Writes `bytes` under `name` in the root of each file system on a USB stick behind a PCI controller. The status of
// the last volume tried.
EFI_STATUS CopyFileToUsb(std::u16string_view name, ByteView bytes);
