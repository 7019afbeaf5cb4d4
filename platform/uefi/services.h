// The system table with its boot and runtime services, and the globals through which an image reaches them.
#pragma once

#include "platform/uefi/types.h"

struct EFI_DEVICE_PATH_PROTOCOL;
struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL;
struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

struct EFI_TABLE_HEADER {
  uint64_t Signature;
  uint32_t Revision;
  uint32_t HeaderSize;
  uint32_t CRC32;
  uint32_t Reserved;
};

// Task priorities, events and timers.

constexpr EFI_TPL TPL_APPLICATION = 4;
constexpr EFI_TPL TPL_CALLBACK = 8;
constexpr EFI_TPL TPL_NOTIFY = 16;
constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

constexpr uint32_t EVT_TIMER = 0x80000000;
constexpr uint32_t EVT_NOTIFY_WAIT = 0x00000100;
constexpr uint32_t EVT_NOTIFY_SIGNAL = 0x00000200;
constexpr uint32_t EVT_SIGNAL_EXIT_BOOT_SERVICES = 0x00000201;

constexpr EFI_GUID EFI_EVENT_GROUP_READY_TO_BOOT = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;
constexpr EFI_GUID EFI_EVENT_GROUP_EXIT_BOOT_SERVICES = "27ABF055-B1B8-4C26-8048-748F37BAA2DF"_guid;

using EFI_EVENT_NOTIFY = void (*)(EFI_EVENT event, void* context);

enum EFI_TIMER_DELAY : uint32_t { TimerCancel, TimerPeriodic, TimerRelative };

// Memory.

constexpr size_t EFI_PAGE_SIZE = 4096;

enum EFI_ALLOCATE_TYPE : uint32_t { AllocateAnyPages, AllocateMaxAddress, AllocateAddress };

enum EFI_MEMORY_TYPE : uint32_t {
  EfiReservedMemoryType,
  EfiLoaderCode,
  EfiLoaderData,
  EfiBootServicesCode,
  EfiBootServicesData,
  EfiRuntimeServicesCode,
  EfiRuntimeServicesData,
  EfiConventionalMemory,
  EfiUnusableMemory,
  EfiACPIReclaimMemory,
  EfiACPIMemoryNVS,
  EfiMemoryMappedIO,
  EfiMemoryMappedIOPortSpace,
  EfiPalCode,
};

struct EFI_MEMORY_DESCRIPTOR {
  EFI_MEMORY_TYPE Type;
  EFI_PHYSICAL_ADDRESS PhysicalStart;
  uint64_t VirtualStart;
  uint64_t NumberOfPages;
  uint64_t Attribute;
};

// Handles and protocols.

enum EFI_INTERFACE_TYPE : uint32_t { EFI_NATIVE_INTERFACE };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };

constexpr uint32_t EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL = 0x01;
constexpr uint32_t EFI_OPEN_PROTOCOL_GET_PROTOCOL = 0x02;
constexpr uint32_t EFI_OPEN_PROTOCOL_TEST_PROTOCOL = 0x04;
constexpr uint32_t EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER = 0x08;
constexpr uint32_t EFI_OPEN_PROTOCOL_BY_DRIVER = 0x10;
constexpr uint32_t EFI_OPEN_PROTOCOL_EXCLUSIVE = 0x20;

struct EFI_OPEN_PROTOCOL_INFORMATION_ENTRY {
  EFI_HANDLE AgentHandle;
  EFI_HANDLE ControllerHandle;
  uint32_t Attributes;
  uint32_t OpenCount;
};

struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_TPL (*RaiseTPL)(EFI_TPL newTpl);
  void (*RestoreTPL)(EFI_TPL oldTpl);

  EFI_STATUS(*AllocatePages)
  (EFI_ALLOCATE_TYPE type, EFI_MEMORY_TYPE memoryType, size_t pages, EFI_PHYSICAL_ADDRESS* memory);
  EFI_STATUS (*FreePages)(EFI_PHYSICAL_ADDRESS memory, size_t pages);
  EFI_STATUS(*GetMemoryMap)
  (size_t* size, EFI_MEMORY_DESCRIPTOR* map, size_t* key, size_t* descriptorSize, uint32_t* descriptorVersion);
  EFI_STATUS (*AllocatePool)(EFI_MEMORY_TYPE type, size_t size, void** buffer);
  EFI_STATUS (*FreePool)(void* buffer);

  EFI_STATUS (*CreateEvent)(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event);
  EFI_STATUS (*SetTimer)(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t hundredsOfNanoseconds);
  EFI_STATUS (*WaitForEvent)(size_t count, EFI_EVENT* events, size_t* index);
  EFI_STATUS (*SignalEvent)(EFI_EVENT event);
  EFI_STATUS (*CloseEvent)(EFI_EVENT event);
  EFI_STATUS (*CheckEvent)(EFI_EVENT event);

  EFI_STATUS(*InstallProtocolInterface)
  (EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE type, void* instance);
  EFI_STATUS(*ReinstallProtocolInterface)
  (EFI_HANDLE handle, const EFI_GUID* protocol, void* oldInstance, void* newInstance);
  EFI_STATUS (*UninstallProtocolInterface)(EFI_HANDLE handle, const EFI_GUID* protocol, void* instance);
  EFI_STATUS (*HandleProtocol)(EFI_HANDLE handle, const EFI_GUID* protocol, void** instance);
  void* Reserved;
  EFI_STATUS (*RegisterProtocolNotify)(const EFI_GUID* protocol, EFI_EVENT event, void** registration);
  EFI_STATUS(*LocateHandle)
  (EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* key, size_t* size, EFI_HANDLE* handles);
  EFI_STATUS (*LocateDevicePath)(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device);
  EFI_STATUS (*InstallConfigurationTable)(const EFI_GUID* guid, void* table);

  EFI_STATUS(*LoadImage)
  (bool bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source, size_t sourceSize,
   EFI_HANDLE* image);
  EFI_STATUS (*StartImage)(EFI_HANDLE image, size_t* exitDataSize, char16_t** exitData);
  EFI_STATUS (*Exit)(EFI_HANDLE image, EFI_STATUS status, size_t exitDataSize, char16_t* exitData);
  EFI_STATUS (*UnloadImage)(EFI_HANDLE image);
  EFI_STATUS (*ExitBootServices)(EFI_HANDLE image, size_t mapKey);

  EFI_STATUS (*GetNextMonotonicCount)(uint64_t* count);
  EFI_STATUS (*Stall)(size_t microseconds);
  EFI_STATUS (*SetWatchdogTimer)(size_t seconds, uint64_t code, size_t dataSize, const char16_t* data);

  EFI_STATUS(*ConnectController)
  (EFI_HANDLE controller, EFI_HANDLE* drivers, const EFI_DEVICE_PATH_PROTOCOL* remainingPath, bool recursive);
  EFI_STATUS (*DisconnectController)(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child);

  EFI_STATUS(*OpenProtocol)
  (EFI_HANDLE handle, const EFI_GUID* protocol, void** instance, EFI_HANDLE agent, EFI_HANDLE controller,
   uint32_t attributes);
  EFI_STATUS (*CloseProtocol)(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent, EFI_HANDLE controller);
  EFI_STATUS(*OpenProtocolInformation)
  (EFI_HANDLE handle, const EFI_GUID* protocol, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count);

  EFI_STATUS (*ProtocolsPerHandle)(EFI_HANDLE handle, EFI_GUID*** protocols, size_t* count);
  EFI_STATUS(*LocateHandleBuffer)
  (EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* key, size_t* count, EFI_HANDLE** handles);
  EFI_STATUS (*LocateProtocol)(const EFI_GUID* protocol, void* registration, void** instance);
  EFI_STATUS (*InstallMultipleProtocolInterfaces)(EFI_HANDLE* handle, ...);
  EFI_STATUS (*UninstallMultipleProtocolInterfaces)(EFI_HANDLE handle, ...);

  EFI_STATUS (*CalculateCrc32)(const void* data, size_t size, uint32_t* crc);
  void (*CopyMem)(void* destination, const void* source, size_t size);
  void (*SetMem)(void* buffer, size_t size, uint8_t value);
  EFI_STATUS(*CreateEventEx)
  (uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, const EFI_GUID* group, EFI_EVENT* event);
};
static_assert(sizeof(EFI_BOOT_SERVICES) == 376);

// Variables, time and reset.

constexpr EFI_GUID EFI_GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;

constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x01;
constexpr uint32_t EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x02;
constexpr uint32_t EFI_VARIABLE_RUNTIME_ACCESS = 0x04;
constexpr uint32_t EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS = 0x20;
constexpr uint32_t EFI_VARIABLE_APPEND_WRITE = 0x40;

constexpr uint64_t EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x1;

constexpr uint32_t LOAD_OPTION_ACTIVE = 0x001;
constexpr uint32_t LOAD_OPTION_FORCE_RECONNECT = 0x002;
constexpr uint32_t LOAD_OPTION_HIDDEN = 0x008;
constexpr uint32_t LOAD_OPTION_CATEGORY = 0x1F00;
constexpr uint32_t LOAD_OPTION_CATEGORY_APP = 0x100;

struct EFI_TIME_CAPABILITIES {
  uint32_t Resolution;
  uint32_t Accuracy;
  bool SetsToZero;
};

enum EFI_RESET_TYPE : uint32_t { EfiResetCold, EfiResetWarm, EfiResetShutdown };

struct EFI_CAPSULE_HEADER {
  EFI_GUID CapsuleGuid;
  uint32_t HeaderSize;
  uint32_t Flags;
  uint32_t CapsuleImageSize;
};
static_assert(sizeof(EFI_CAPSULE_HEADER) == 28);

struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_STATUS (*GetTime)(EFI_TIME* time, EFI_TIME_CAPABILITIES* capabilities);
  EFI_STATUS (*SetTime)(const EFI_TIME* time);
  EFI_STATUS (*GetWakeupTime)(bool* enabled, bool* pending, EFI_TIME* time);
  EFI_STATUS (*SetWakeupTime)(bool enable, const EFI_TIME* time);
  void* SetVirtualAddressMap;
  void* ConvertPointer;

  EFI_STATUS(*GetVariable)
  (const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes, size_t* size, void* data);
  EFI_STATUS (*GetNextVariableName)(size_t* nameSize, char16_t* name, EFI_GUID* vendor);
  EFI_STATUS(*SetVariable)
  (const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, size_t size, const void* data);

  void* GetNextHighMonotonicCount;
  void (*ResetSystem)(EFI_RESET_TYPE type, EFI_STATUS status, size_t dataSize, const void* data);
  void* UpdateCapsule;
  void* QueryCapsuleCapabilities;
  EFI_STATUS(*QueryVariableInfo)
  (uint32_t attributes, uint64_t* storageSize, uint64_t* remainingSize, uint64_t* maximumVariableSize);
};
static_assert(sizeof(EFI_RUNTIME_SERVICES) == 136);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  void* VendorTable;
};

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  const char16_t* FirmwareVendor;
  uint32_t FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* StdErr;
  EFI_RUNTIME_SERVICES* RuntimeServices;
  EFI_BOOT_SERVICES* BootServices;
  size_t NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);

inline EFI_HANDLE gImageHandle = nullptr;
inline EFI_SYSTEM_TABLE* gST = nullptr;
inline EFI_BOOT_SERVICES* gBS = nullptr;
inline EFI_RUNTIME_SERVICES* gRT = nullptr;

// The first thing that an image's entry point does.
inline void AttachToFirmware(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  gImageHandle = image;
  gST = system;
  gBS = system->BootServices;
  gRT = system->RuntimeServices;
}
