// The Boot#### and Driver#### options in memory. Everything that shows, orders or boots an option works on this cache.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/uefi/device_path.h"
#include "platform/uefi/services.h"

struct LegacyDeviceEntry {
  uint16_t bbsIndex = 0;
  std::u16string name;
};

bool IsLegacyDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path);

// A legacy group option stands for all legacy devices of one type; every other option for one UEFI image.
struct BootOptionRecord {
  uint16_t number = 0;
  uint32_t attributes = 0;
  std::u16string description;
  std::vector<uint8_t> filePathList;  // the first path in it is known to be sound
  std::vector<uint8_t> optionalData;
  size_t legacyGroupOffset = 0;  // in "LegacyDevOrder"
  std::vector<LegacyDeviceEntry> legacyDevices;

  bool IsActive() const { return attributes & LOAD_OPTION_ACTIVE; }
  bool IsHidden() const { return attributes & LOAD_OPTION_HIDDEN; }
  const EFI_DEVICE_PATH_PROTOCOL* Path() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(filePathList.data());
  }
  bool IsLegacyGroup() const;
  uint16_t BbsDeviceType() const;
};

// In the order of the variable store. A scan or a deletion moves the records, so keep numbers rather than pointers.
struct LoadOptionLists {
  std::vector<BootOptionRecord> boot;
  std::vector<BootOptionRecord> driver;
};
extern LoadOptionLists BootOptionTable;

// Numbers that no option has. In a cached order they stand for a disabled entry.
inline uint16_t BootOrderDisabledValue = 0xFFFF;
inline uint16_t DriverOrderDisabledValue = 0xFFFF;

// Nothing for a malformed value.
std::optional<BootOptionRecord> ParseLoadOption(uint16_t number, std::span<const uint8_t> value);

// Fills the cache and the HotKeyOptionTable, and brings the stored orders into line with them.
EFI_STATUS ScanBootOptions();
// The HotKeyOptionTable alone, which is needed earlier.
void ScanHotKeyOptions();

BootOptionRecord* FindBootOption(uint16_t number);
BootOptionRecord* FindDriverOption(uint16_t number);

// A legacy group goes by the name of its first device.
std::u16string GetBootOptionDisplayName(const BootOptionRecord& option);

// Fills the LanguageList from "PlatformLangCodes".
void BuildLanguageList();
