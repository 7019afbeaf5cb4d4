// PCI, as far as finding a controller and reading its configuration goes.
#pragma once

#include "platform/uefi/types.h"

struct PciLocation {
  uint8_t bus;
  uint8_t device;
  uint8_t function;

  friend bool operator==(const PciLocation&, const PciLocation&) = default;
};

// Offsets in a function's configuration space.
constexpr uint32_t PCI_VENDOR_ID_OFFSET = 0x00;
constexpr uint32_t PCI_SUBCLASS_OFFSET = 0x0A;
constexpr uint32_t PCI_BRIDGE_SECONDARY_BUS_REGISTER_OFFSET = 0x19;

enum EFI_PCI_WIDTH : uint32_t { EfiPciWidthUint8, EfiPciWidthUint16, EfiPciWidthUint32 };

constexpr uint64_t EFI_PCI_ADDRESS(PciLocation location, uint8_t offset) {
  return uint64_t{location.bus} << 24 | uint64_t{location.device} << 16 | uint64_t{location.function} << 8 | offset;
}

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

  struct Access {
    EFI_STATUS(*Read)
    (EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* self, EFI_PCI_WIDTH width, uint64_t address, size_t count, void* buffer);
    void* Write;
  };

  EFI_HANDLE ParentHandle;
  void* PollMem;
  void* PollIo;
  Access Mem;
  Access Io;
  Access Pci;
};

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;

  void* PollMemAndIoServices[6];
  struct {
    EFI_STATUS (*Read)(EFI_PCI_IO_PROTOCOL* self, EFI_PCI_WIDTH width, uint32_t offset, size_t count, void* buffer);
    void* Write;
  } Pci;
  void* MemoryServices[6];
  EFI_STATUS (*GetLocation)(EFI_PCI_IO_PROTOCOL* self, size_t* segment, size_t* bus, size_t* device, size_t* function);
};
