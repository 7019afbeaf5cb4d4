// PI firmware volumes: their stored format, the protocol that reads them and the services that dispatch them.
#pragma once

#include "platform/uefi/services.h"

enum EFI_FV_FILETYPE : uint8_t {
  EFI_FV_FILETYPE_ALL = 0x00,
  EFI_FV_FILETYPE_RAW = 0x01,
  EFI_FV_FILETYPE_FREEFORM = 0x02,
  EFI_FV_FILETYPE_DRIVER = 0x07,
  EFI_FV_FILETYPE_APPLICATION = 0x09,
  EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B,
  EFI_FV_FILETYPE_FFS_PAD = 0xF0,
};

enum EFI_SECTION_TYPE : uint8_t {
  EFI_SECTION_ALL = 0x00,
  EFI_SECTION_COMPRESSION = 0x01,
  EFI_SECTION_GUID_DEFINED = 0x02,
  EFI_SECTION_PE32 = 0x10,
  EFI_SECTION_DXE_DEPEX = 0x13,
  EFI_SECTION_USER_INTERFACE = 0x15,
  EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17,
  EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18,
  EFI_SECTION_RAW = 0x19,
};

constexpr EFI_GUID EFI_FIRMWARE_FILE_SYSTEM2_GUID = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"_guid;
constexpr uint32_t EFI_FVH_SIGNATURE = 0x4856465F;  // "_FVH"

#pragma pack(push, 1)

// The block map follows.
struct EFI_FIRMWARE_VOLUME_HEADER {
  uint8_t ZeroVector[16];
  EFI_GUID FileSystemGuid;
  uint64_t FvLength;
  uint32_t Signature;
  uint32_t Attributes;
  uint16_t HeaderLength;
  uint16_t Checksum;
  uint16_t ExtHeaderOffset;
  uint8_t Reserved;
  uint8_t Revision;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME_HEADER) == 56);

struct EFI_FFS_FILE_HEADER {
  EFI_GUID Name;
  uint16_t IntegrityCheck;
  uint8_t Type;
  uint8_t Attributes;
  uint32_t Size : 24;
  uint32_t State : 8;
};
static_assert(sizeof(EFI_FFS_FILE_HEADER) == 24);

struct EFI_COMMON_SECTION_HEADER {
  uint32_t Size : 24;
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_COMMON_SECTION_HEADER) == 4);

#pragma pack(pop)

// A read into a null `*buffer` allocates pool, which the caller frees.
struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;
  using Self = const EFI_FIRMWARE_VOLUME2_PROTOCOL*;

  void* GetVolumeAttributes;
  void* SetVolumeAttributes;
  EFI_STATUS(*ReadFile)
  (Self self, const EFI_GUID* name, void** buffer, size_t* size, uint8_t* type, uint32_t* attributes,
   uint32_t* authentication);
  EFI_STATUS(*ReadSection)
  (Self self, const EFI_GUID* name, uint8_t sectionType, size_t instance, void** buffer, size_t* size,
   uint32_t* authentication);
  void* WriteFile;
  EFI_STATUS (*GetNextFile)(Self self, void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes, size_t* size);
  uint32_t KeySize;
  EFI_HANDLE ParentHandle;
  void* GetInfo;
  void* SetInfo;
};

struct EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8F644FA9-E850-4DB1-9CE2-0B44698E8DA4"_guid;
  using Self = const EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL*;

  void* GetAttributes;
  void* SetAttributes;
  EFI_STATUS (*GetPhysicalAddress)(Self self, EFI_PHYSICAL_ADDRESS* address);
  // `count` is how many blocks from `lba` on have that size.
  EFI_STATUS (*GetBlockSize)(Self self, EFI_LBA lba, size_t* blockSize, size_t* count);
  void* Read;
  void* Write;
  void* EraseBlocks;
  EFI_HANDLE ParentHandle;
};

// Found among the system table's configuration tables.
struct EFI_DXE_SERVICES {
  static constexpr EFI_GUID kGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  EFI_TABLE_HEADER Hdr;
  void* MemoryAndIoSpaceServices[13];
  EFI_STATUS (*Dispatch)();
  void* Schedule;
  void* Trust;
  EFI_STATUS (*ProcessFirmwareVolume)(const void* volume, size_t size, EFI_HANDLE* handle);
};

// The standard compression of the UEFI specification.
struct EFI_DECOMPRESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;
  using Self = EFI_DECOMPRESS_PROTOCOL*;

  EFI_STATUS(*GetInfo)
  (Self self, const void* source, uint32_t sourceSize, uint32_t* destinationSize, uint32_t* scratchSize);
  EFI_STATUS(*Decompress)
  (Self self, const void* source, uint32_t sourceSize, void* destination, uint32_t destinationSize, void* scratch,
   uint32_t scratchSize);
};

// Installed under the GUID of the sections that it expands. The output is pool memory for the caller to free.
struct EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  using Self = const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*;

  EFI_STATUS(*ExtractSection)
  (Self self, const void* section, void** output, size_t* outputSize, uint32_t* authentication);
  EFI_STATUS(*GetInfo)
  (Self self, const void* section, uint32_t* outputSize, uint32_t* scratchSize, uint16_t* attributes);
};
