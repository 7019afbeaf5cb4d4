// Firmware volumes behind Firmware Volume 2.
#pragma once

#include <string>

#include "platform/base/bytes.h"
#include "platform/uefi/firmware_volume.h"
#include "tests/firmware/firmware.h"

namespace sim {

class Volume {
 public:
  struct Section {
    uint8_t type;
    Bytes data;
  };
  struct File {
    EFI_GUID name;
    uint8_t type;
    std::vector<Section> sections;
  };

  // Installs a volume for good: an empty one, or the files of a volume image.
  static Volume& Install(ByteView image = {});

  EFI_HANDLE Handle() const { return handle_; }
  File* Find(const EFI_GUID& name);
  // Adds the file too, if it is new.
  void AddSection(const EFI_GUID& name, uint8_t type, Bytes data);

  // The handle of an image loaded from this volume's file, with the package list of its resources if it has one.
  EFI_HANDLE CreateImageHandle(const EFI_GUID& name, Bytes packageList = {});

  std::vector<File> files;

 private:
  EFI_HANDLE handle_ = nullptr;
  Bytes path_;
  Bound<EFI_FIRMWARE_VOLUME2_PROTOCOL, Volume> protocol_{};
  std::vector<Bytes> packageLists_;
};

// A file of the host, such as a build product. A missing one ends the test.
Bytes ReadHostFile(const std::string& path);

}  // namespace sim
