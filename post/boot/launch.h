// Starting operating systems and other boot images. Each of these returns only when that has failed or ended.
#pragma once

#include <span>
#include <string_view>

#include "platform/uefi/device_path.h"

// With `report`, failures are sent out as status codes.
EFI_STATUS LaunchBootOption(const EFI_DEVICE_PATH_PROTOCOL* path, std::span<uint8_t> loadOptions, bool report);

// `rest` is the boot order from this option on, by which legacy devices get their priorities.
EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> rest = {});
EFI_STATUS BootMenuEntryLaunch(size_t entry);

// The display may have changed its mode behind the console's back. A loader writes its text through the console, which
// must be laid out for the mode that the loader finds: this sets the console's mode again where it is stale.
void LayOutConsoleForImage();

// Whether the image verification, Secure Boot's, refused to load the image.
inline bool IsRefusedImage(EFI_STATUS status) {
  return status == EFI_SECURITY_VIOLATION || status == EFI_ACCESS_DENIED;
}

// Of two failures to start a file, the one that tells the user more: a refusal of the image verification, then a file
// that was there but did not start, then no file at all.
EFI_STATUS MoreTellingFailure(EFI_STATUS known, EFI_STATUS next);

// These try every volume until one launch succeeds. Else they give the most telling failure of the volumes,
// EFI_NOT_FOUND when no volume holds the file.
EFI_STATUS BootFirmwareVolumeFile(const EFI_GUID& file);
EFI_STATUS BootFilePathOnAnyFileSystem(std::u16string_view path);
