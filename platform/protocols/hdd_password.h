// What the drive-security driver offers for each ATA drive with the security feature set, and the record of each drive
// that the POST manager keeps and shows that driver.
#pragma once

#include "platform/uefi/hii.h"

// Status bits of GetSecurityStatus.
enum HDD_SECURITY_STATUS : uint16_t {
  HDD_SECURITY_SUPPORTED = 0x01,
  HDD_SECURITY_ENABLED = 0x02,
  HDD_SECURITY_LOCKED = 0x04,
  HDD_SECURITY_FROZEN = 0x08,
  HDD_SECURITY_ATTEMPTS_EXPIRED = 0x10,  // no unlock until the drive has been powered off
};

// Flags of GetPasswordFlags.
enum HDD_PASSWORD_FLAG : uint32_t {
  HDD_PASSWORD_MASTER_ALLOWED = 1u << 16,  // the master password may be asked for and checked
  HDD_PASSWORD_USER_SET = 1u << 17,
};

// How the drive is attached, which says where the bus interface keeps its controller-name table.
enum HDD_BUS_INTERFACE_TYPE : uint32_t {
  HDD_BUS_IDE = 0,
  HDD_BUS_AHCI = 1,
  HDD_BUS_NVME = 2,
};

// Where the bus interface of each type keeps the pointer to its controller-name table. For NVMe it is held by an object
// that the bus interface points to.
inline constexpr size_t kIdeNameTableOffset = 0x2A0;
inline constexpr size_t kAhciNameTableOffset = 0x228;
inline constexpr size_t kNvmeControllerOffset = 0x28;
inline constexpr size_t kNvmeNameTableOffset = 0x178;
// An entry of the table names the drive by a pointer to UTF-16 text.
inline constexpr size_t kNameTableTextOffset = 8;
// ATA model numbers are 40 characters, padded with blanks.
inline constexpr size_t kHddModelNameLength = 40;

inline constexpr size_t kHddPasswordBytes = 33;  // 32 ASCII characters and a zero
inline constexpr uint16_t kHddUserPassword = 0;
inline constexpr uint16_t kHddMasterPassword = 1;

struct HddSecurityDriveRecord;

struct HddPasswordProtocol {
  static constexpr EFI_GUID kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;

  EFI_STATUS (*GetSecurityStatus)(HddPasswordProtocol* self, uint16_t* status);
  EFI_STATUS (*SetPassword)(HddPasswordProtocol* self, uint16_t master, const uint8_t* password, uint32_t reserved);
  EFI_STATUS (*UnlockPassword)(HddPasswordProtocol* self, uint16_t master, const uint8_t* password);
  EFI_STATUS (*DisablePassword)(HddPasswordProtocol* self, uint16_t master, const uint8_t* password);
  EFI_STATUS (*PreBoot)(HddPasswordProtocol* self);
  void* Reserved5;
  EFI_STATUS (*GetPasswordFlags)(HddPasswordProtocol* self, uint32_t* flags);
  void* Reserved7;

  void* BusInterface;
  HDD_BUS_INTERFACE_TYPE BusInterfaceType;
  // Filled by the POST manager, so that the driver can find the passwords that unlocked its drives.
  const uint16_t* DriveCount;
  const HddSecurityDriveRecord* Drives;
};
static_assert(offsetof(HddPasswordProtocol, BusInterface) == 64 && offsetof(HddPasswordProtocol, DriveCount) == 80 &&
              sizeof(HddPasswordProtocol) == 96);

struct HddSecurityDriveRecord {
  HddPasswordProtocol* protocol;
  EFI_HII_HANDLE hiiHandle;  // where the two names are
  uint16_t modelName;
  uint16_t displayName;
  uint8_t locked;
  uint8_t unlockedWithMaster;
  uint8_t prompted;
  uint8_t password[kHddPasswordBytes];  // the last one the drive accepted
  EFI_HANDLE handle;
};
static_assert(offsetof(HddSecurityDriveRecord, password) == 23 && offsetof(HddSecurityDriveRecord, handle) == 56 &&
              sizeof(HddSecurityDriveRecord) == 64);

// On drive handles of AHCI drives: which port the drive is on.
struct DrivePortProtocol {
  static constexpr EFI_GUID kGuid = "8E4B7F21-5C3A-4D19-9E62-0B7A13C4D5E8"_guid;

  void* Reserved[5];
  EFI_STATUS (*GetPortNumber)(DrivePortProtocol* self, uint32_t* port);
};

// Installed by the drive-security driver when its drives are ready.
inline constexpr EFI_GUID HDD_SECURITY_READY_PROTOCOL_GUID = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
// Installed by the POST manager on each ready handle once its drives were prompted for.
inline constexpr EFI_GUID HDD_UNLOCK_HANDLED_PROTOCOL_GUID = "2C1D4F6A-8B3E-4E07-A59C-6D0E3B71F482"_guid;
// Installed, or reinstalled, once all drives that turned up were handled.
inline constexpr EFI_GUID HDD_SECURITY_COMPLETE_PROTOCOL_GUID = "91B3E5C7-0F2A-4D68-8C14-E7A9D05B3F26"_guid;
// Signalled around the drive password prompt.
inline constexpr EFI_GUID HDD_PROMPT_START_SIGNAL_GUID = "5A0E7C93-1D4B-4F2E-B876-3C9F12E0A54D"_guid;
inline constexpr EFI_GUID HDD_PROMPT_END_SIGNAL_GUID = "C3F81A26-7E5D-4B90-A1E4-58D2B6F0C917"_guid;

// Reported when a locked drive was not unlocked at the prompt.
inline constexpr uint32_t kStatusCodeDriveLocked = 0x03051004;
