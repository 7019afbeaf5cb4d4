// The protocols through which the board's other drivers take part in power-on, boot and the exit from setup, and the
// variables of those policies.
#pragma once

#include "platform/base/variable.h"

// Asked once more each time the hot keys are polled.
struct PostPollPolicyProtocol {
  static constexpr EFI_GUID kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

  void* Reserved0;
  EFI_STATUS (*Poll)(PostPollPolicyProtocol* self, uint64_t reserved);
};

// Copies data into the legacy BIOS region, below 1 MB.
struct LegacyRegionCopyProtocol {
  static constexpr EFI_GUID kGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  void* Reserved0;
  EFI_STATUS (*Copy)(const void* data, uint32_t alignment, uint32_t size, void** copy);
};

struct BootEventPolicyProtocol {
  static constexpr EFI_GUID kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  EFI_STATUS (*BeforeBoot)();
  EFI_STATUS (*AfterBoot)();
};

// Asks for an operating system's boot manager to be started from a fixed disk.
struct OsLoaderRequest {
  static constexpr uint8_t kStartLoader = 1;

  uint8_t request;
  uint8_t reserved;
  char16_t folder[100];  // under \EFI
};
static_assert(sizeof(OsLoaderRequest) == 202);

struct OsLoaderPolicyProtocol {
  static constexpr EFI_GUID kGuid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;

  void* Reserved0;
  EFI_STATUS (*AtSetupEntry)();
  bool (*ShouldStart)();
  EFI_STATUS (*GetRequest)(OsLoaderRequest* request);
};

// The TPM driver's settings, which setup's variable takes over after a load of defaults.
struct TpmSettingsProtocol {
  static constexpr EFI_GUID kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  uint8_t reserved0[3];
  uint8_t deviceEnabled;   // 3
  uint8_t pendingRequest;  // 4
  uint8_t reserved5[3];
  uint8_t hierarchies[7];  // 8 to 14: platform, storage, endorsement, and their policies
  uint8_t reserved15[4];
  uint8_t interfaceType;  // 19
  uint8_t reserved20[3];
  uint8_t physicalPresence;  // 23
};
static_assert(offsetof(TpmSettingsProtocol, hierarchies) == 8 && offsetof(TpmSettingsProtocol, interfaceType) == 19 &&
              offsetof(TpmSettingsProtocol, physicalPresence) == 23);

struct DigestProtocol {
  static constexpr EFI_GUID kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

  void* Reserved0;
  void* Reserved1;
  EFI_STATUS(*Hash)
  (DigestProtocol* self, const EFI_GUID* algorithm, uint64_t count, const uint8_t** data, const uint64_t* sizes,
   uint8_t* digest);
};

inline constexpr EFI_GUID EFI_HASH_ALGORITHM_SHA256_GUID = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

// One ATA device of the storage driver. The list links the devices through `next`, which points at the next device's
// own `next`.
#pragma pack(push, 1)
struct AtaDeviceRecord {
  uint8_t reserved0[187];
  uint16_t portMultiplierPort;  // kAtaPortUntouched: not to be touched
  uint8_t reserved189[2];
  uint8_t capabilities;
  uint8_t reserved192[99];
  uint16_t securityStatus;  // IDENTIFY DEVICE word 128
  uint8_t reserved293[627];
  void* next;
};
static_assert(offsetof(AtaDeviceRecord, portMultiplierPort) == 187 && offsetof(AtaDeviceRecord, capabilities) == 191 &&
              offsetof(AtaDeviceRecord, securityStatus) == 291 && offsetof(AtaDeviceRecord, next) == 920);

inline constexpr uint16_t kAtaPortUntouched = 0xFFFF;
inline constexpr uint8_t kAtaCapabilitySettingsPreservation = 0x40;
inline constexpr uint16_t kAtaSecurityEnabled = 0x02;
inline constexpr uint16_t kAtaSecurityLocked = 0x04;

// The task file of an ATA command.
struct AtaCommandBlock {
  uint8_t reserved0[12];
  uint8_t features;
  uint8_t reserved13;
  uint16_t count;
  uint8_t reserved16[7];
  uint8_t command;
  uint8_t reserved24[25];
};
#pragma pack(pop)
static_assert(offsetof(AtaCommandBlock, features) == 12 && offsetof(AtaCommandBlock, count) == 14 &&
              offsetof(AtaCommandBlock, command) == 23 && sizeof(AtaCommandBlock) == 49);

struct AtaDeviceListProtocol {
  static constexpr EFI_GUID kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  uint8_t reserved0[88];
  void* devices;  // the `next` field of the first device
  uint8_t reserved96[80];
  EFI_STATUS (*SendCommand)(AtaDeviceRecord* device, AtaCommandBlock* command);
};
static_assert(offsetof(AtaDeviceListProtocol, devices) == 88 && offsetof(AtaDeviceListProtocol, SendCommand) == 176);

inline constexpr VariableId kSecureBootSetupId{u"SecureBootSetup", "7B59104A-C00D-4158-87FF-F04D6396A915"_guid};
inline constexpr VariableId kSecureVarPresentId{u"SecureVarPresent", "7B59104A-C00D-4158-87FF-F04D6396A915"_guid};
inline constexpr VariableId kVgaNotFoundFlagId{u"VgaNotFoundFlag", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
inline constexpr VariableId kForceCsmEnableId{u"ForceCsmEnable", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
inline constexpr VariableId kDefaultBootOrderId{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};
inline constexpr VariableId kDefaultLegacyDevOrderId{u"DefaultLegacyDevOrder",
                                                     "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid};
inline constexpr VariableId kExitFlagId{u"Exitflag", "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid};
inline constexpr VariableId kSetUpdateCountId{u"SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65"_guid};
inline constexpr VariableId kPcrBitmapId{u"PCRBitmap", "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid};

// The memory-mapped interface of a TPM, which reads as all ones without one.
inline constexpr uint64_t kTpmRegisterBase = 0xFED40000;

// Signalled whenever a console for input is ready.
inline constexpr EFI_GUID CONSOLE_IN_READY_EVENT_GROUP = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;
