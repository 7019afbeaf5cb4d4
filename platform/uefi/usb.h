// One interface of a USB device, as the bus driver offers it.
#pragma once

#include "platform/uefi/types.h"

#pragma pack(push, 1)

struct EFI_USB_DEVICE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint16_t BcdUSB;
  uint8_t DeviceClass;
  uint8_t DeviceSubClass;
  uint8_t DeviceProtocol;
  uint8_t MaxPacketSize0;
  uint16_t IdVendor;
  uint16_t IdProduct;
  uint16_t BcdDevice;
  uint8_t StrManufacturer;
  uint8_t StrProduct;
  uint8_t StrSerialNumber;
  uint8_t NumConfigurations;
};
static_assert(sizeof(EFI_USB_DEVICE_DESCRIPTOR) == 18);

struct EFI_USB_INTERFACE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t InterfaceNumber;
  uint8_t AlternateSetting;
  uint8_t NumEndpoints;
  uint8_t InterfaceClass;
  uint8_t InterfaceSubClass;
  uint8_t InterfaceProtocol;
  uint8_t Interface;
};
static_assert(sizeof(EFI_USB_INTERFACE_DESCRIPTOR) == 9);

struct EFI_USB_ENDPOINT_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t EndpointAddress;
  uint8_t Attributes;
  uint16_t MaxPacketSize;
  uint8_t Interval;
};
static_assert(sizeof(EFI_USB_ENDPOINT_DESCRIPTOR) == 7);

#pragma pack(pop)

constexpr uint8_t USB_CLASS_HID = 3;
constexpr uint16_t USB_LANGUAGE_ENGLISH = 0x0409;
constexpr uint32_t EFI_USB_NOERROR = 0;

using EFI_ASYNC_USB_TRANSFER_CALLBACK = EFI_STATUS (*)(void* data, size_t size, void* context, uint32_t result);

struct EFI_USB_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2B2F68D6-0CD2-44CF-8E8B-BBA20B1B5B75"_guid;
  using Self = EFI_USB_IO_PROTOCOL*;

  void* UsbControlTransfer;
  void* UsbBulkTransfer;
  EFI_STATUS(*UsbAsyncInterruptTransfer)
  (Self self, uint8_t endpoint, bool isNew, size_t interval, size_t size, EFI_ASYNC_USB_TRANSFER_CALLBACK callback,
   void* context);
  void* UsbSyncInterruptTransfer;
  void* UsbIsochronousTransfer;
  void* UsbAsyncIsochronousTransfer;
  EFI_STATUS (*UsbGetDeviceDescriptor)(Self self, EFI_USB_DEVICE_DESCRIPTOR* descriptor);
  void* UsbGetConfigDescriptor;
  EFI_STATUS (*UsbGetInterfaceDescriptor)(Self self, EFI_USB_INTERFACE_DESCRIPTOR* descriptor);
  EFI_STATUS (*UsbGetEndpointDescriptor)(Self self, uint8_t index, EFI_USB_ENDPOINT_DESCRIPTOR* descriptor);
  // The caller frees the text.
  EFI_STATUS (*UsbGetStringDescriptor)(Self self, uint16_t language, uint8_t index, char16_t** text);
  // The table stays the bus driver's. Its size is in bytes.
  EFI_STATUS (*UsbGetSupportedLanguages)(Self self, uint16_t** languages, uint16_t* size);
  void* UsbPortReset;
};
