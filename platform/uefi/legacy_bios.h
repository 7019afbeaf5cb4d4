// The compatibility support module, which boots operating systems the old way, and its table of boot devices.
#pragma once

#include "platform/uefi/device_path.h"

constexpr uint16_t BBS_FLOPPY = 0x01;
constexpr uint16_t BBS_HARDDISK = 0x02;
constexpr uint16_t BBS_CDROM = 0x03;
constexpr uint16_t BBS_PCMCIA = 0x04;
constexpr uint16_t BBS_USB = 0x05;
constexpr uint16_t BBS_EMBED_NETWORK = 0x06;
constexpr uint16_t BBS_BEV_DEVICE = 0x80;

constexpr uint16_t BBS_DO_NOT_BOOT_FROM = 0xFFFC;
constexpr uint16_t BBS_LOWEST_PRIORITY = 0xFFFD;
constexpr uint16_t BBS_UNPRIORITIZED_ENTRY = 0xFFFE;
constexpr uint16_t BBS_IGNORE_ENTRY = 0xFFFF;

#pragma pack(push, 1)

struct BBS_TABLE {
  uint16_t BootPriority;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint8_t Class;
  uint8_t SubClass;
  uint16_t MfgStringOffset;
  uint16_t MfgStringSegment;
  uint16_t DeviceType;
  uint16_t StatusFlags;
  uint16_t BootHandlerOffset;
  uint16_t BootHandlerSegment;
  uint16_t DescStringOffset;
  uint16_t DescStringSegment;
  uint32_t Reserved0[5];
  uint8_t AssignedDriveNumber;
  uint32_t Reserved1[2];
  EFI_HANDLE Handle;  // in the two words that are left to the BIOS vendor
};
static_assert(sizeof(BBS_TABLE) == 69 && offsetof(BBS_TABLE, AssignedDriveNumber) == 52);

struct HDD_INFO {
  uint16_t Status;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint16_t CommandBaseAddress;
  uint16_t ControlBaseAddress;
  uint16_t BusMasterAddress;
  uint8_t HddIrq;
  uint16_t IdentifyDrive[2][256];
};
static_assert(sizeof(HDD_INFO) == 1045);

// Ties a disk that only the legacy BIOS can read to its entry of the BBS table.
struct LEGACY_DEVICE_PATH {
  static constexpr uint8_t kType = BBS_DEVICE_PATH, kSubType = 9;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  uint64_t DriveNumber;
};

#pragma pack(pop)

struct EFI_LEGACY_BIOS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;
  using Self = EFI_LEGACY_BIOS_PROTOCOL*;

  void* Int86;
  void* FarCall86;
  void* CheckPciRom;
  void* InstallPciRom;
  EFI_STATUS (*LegacyBoot)(Self self, const EFI_DEVICE_PATH_PROTOCOL* option, uint32_t optionsSize, void* options);
  void* UpdateKeyboardLedStatus;
  EFI_STATUS (*GetBbsInfo)(Self self, uint16_t* hddCount, HDD_INFO** hdds, uint16_t* bbsCount, BBS_TABLE** table);
  void* ShadowAllLegacyOproms;
  void* PrepareToBootEfi;
  EFI_STATUS (*GetLegacyRegion)(Self self, size_t size, size_t region, size_t alignment, void** address);
  EFI_STATUS (*CopyLegacyRegion)(Self self, size_t size, void* address, void* source);
  void* BootUnconventionalDevice;
};
