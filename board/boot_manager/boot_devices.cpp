#include "board/boot_manager/boot_devices.h"

#include "board/flash_chip.h"
#include "platform/base/ata_identity.h"
#include "platform/base/device_path.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/uefi/usb.h"

namespace board {
namespace {

std::u16string UsbProductName(EFI_HANDLE disk) {
  const EFI_DEVICE_PATH_PROTOCOL* path = AsDevicePath(DevicePathOfHandle(disk));
  EFI_HANDLE handle;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_USB_IO_PROTOCOL::kGuid, &path, &handle))) return {};
  auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
  EFI_USB_DEVICE_DESCRIPTOR device;
  if (EFI_ERROR(usb->UsbGetDeviceDescriptor(usb, &device))) return {};
  PoolPtr<char16_t> name;
  usb->UsbGetStringDescriptor(usb, USB_LANGUAGE_ENGLISH, device.StrProduct, name.Out());
  return name ? name.get() : u"";
}

std::u16string AtaModelName(EFI_HANDLE disk) {
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
  if (!info) return {};
  if (info->Interface != EFI_DISK_INFO_AHCI_INTERFACE_GUID && info->Interface != EFI_DISK_INFO_IDE_INTERFACE_GUID) {
    return {};
  }
  return Widen(IdentifyAtaDrive(*info).value_or(AtaIdentity{}).model);
}

std::u16string DescribeDisk(EFI_HANDLE disk) {
  const bool usb = IsUsbDevicePath(disk);
  std::u16string name = usb ? UsbProductName(disk) : AtaModelName(disk);
  if (name.empty()) name = usb ? u"USB Drive" : u"Hard Drive";
  return u"UEFI: " + name;
}

bool IsBootDisk(EFI_HANDLE handle) {
  const EFI_BLOCK_IO_MEDIA& media = *HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle)->Media;
  const ByteView path = DevicePathOfHandle(handle);
  return media.MediaPresent && !media.LogicalPartition && !path.empty() && !IsOnFlashChip(path);
}

std::vector<BootDevice> FindDefaultLoaders(EFI_HANDLE disk) {
  const ByteView prefix = DevicePathPrefix(DevicePathOfHandle(disk));
  std::vector<BootDevice> loaders;
  for (EFI_HANDLE volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    const ByteView path = DevicePathOfHandle(volume);
    if (path.size() < prefix.size() || !std::ranges::equal(path.first(prefix.size()), prefix)) continue;
    if (!File::OpenVolume(volume).Open(EFI_REMOVABLE_MEDIA_FILE_NAME)) continue;
    std::u16string description = DescribeDisk(disk);
    if (const auto partition = FindNode<HARDDRIVE_DEVICE_PATH>(path)) {
      description += Format(u", Partition %u", partition->PartitionNumber);
    }
    loaders.push_back({description, BuildFilePathDevicePath(volume, EFI_REMOVABLE_MEDIA_FILE_NAME)});
  }
  return loaders;
}

}  // namespace

std::vector<BootDevice> FindBootDevices() {
  std::vector<BootDevice> devices;
  std::vector<BootDevice> bareDisks;
  for (EFI_HANDLE disk : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) {
    if (!IsBootDisk(disk)) continue;
    const std::vector<BootDevice> loaders = FindDefaultLoaders(disk);
    devices.insert(devices.end(), loaders.begin(), loaders.end());
    if (loaders.empty()) bareDisks.push_back({DescribeDisk(disk), CopyOf(DevicePathOfHandle(disk))});
  }
  devices.insert(devices.end(), bareDisks.begin(), bareDisks.end());
  return devices;
}

}  // namespace board
