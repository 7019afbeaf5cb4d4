#include "post/boot/boot_paths.h"

#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/uefi/storage.h"
#include "platform/uefi/usb.h"

namespace {

template <typename Node>
std::optional<Node> FirstNodeAs(ByteView path) {
  const std::vector<DevicePathNode> nodes = DevicePathNodes(path);
  return nodes.empty() ? std::nullopt : NodeAs<Node>(nodes.front());
}

template <typename T>
bool MatchesOrAny(T wanted, T actual) {
  return wanted == actual || wanted == static_cast<T>(~T{0});
}

std::u16string ReadSerialNumber(EFI_USB_IO_PROTOCOL* usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  if (!device.StrSerialNumber || EFI_ERROR(usb->UsbGetSupportedLanguages(usb, &languages, &size)) || size == 0)
    return {};
  PoolPtr<char16_t> text;
  usb->UsbGetStringDescriptor(usb, languages[0], device.StrSerialNumber, text.Out());
  return text ? text.get() : u"";
}

bool UsbDeviceMatches(EFI_USB_IO_PROTOCOL* usb, const DevicePathNode& node) {
  EFI_USB_DEVICE_DESCRIPTOR device{};
  if (!usb || EFI_ERROR(usb->UsbGetDeviceDescriptor(usb, &device))) return false;
  if (const std::optional id = NodeAs<USB_WWID_DEVICE_PATH>(node)) {
    return id->VendorId == device.IdVendor && id->ProductId == device.IdProduct &&
           Utf16FromBytes(node.bytes.subspan(sizeof *id)) == ReadSerialNumber(usb, device);
  }

  // A device of class 0, as every USB stick is, leaves it to its interfaces to say what it is.
  EFI_USB_INTERFACE_DESCRIPTOR interface {};
  if (device.DeviceClass == 0 && !EFI_ERROR(usb->UsbGetInterfaceDescriptor(usb, &interface))) {
    device.DeviceClass = interface.InterfaceClass;
    device.DeviceSubClass = interface.InterfaceSubClass;
    device.DeviceProtocol = interface.InterfaceProtocol;
  }
  const std::optional kind = NodeAs<USB_CLASS_DEVICE_PATH>(node);
  return kind && MatchesOrAny(kind->VendorId, device.IdVendor) && MatchesOrAny(kind->ProductId, device.IdProduct) &&
         MatchesOrAny(kind->DeviceClass, device.DeviceClass) &&
         MatchesOrAny(kind->DeviceSubClass, device.DeviceSubClass) &&
         MatchesOrAny(kind->DeviceProtocol, device.DeviceProtocol);
}

bool HasDefaultLoader(EFI_HANDLE volume) {
  EFI_HANDLE image = nullptr;
  if (!HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume)) return false;
  if (EFI_ERROR(LoadBootImage(BuildFilePathDevicePath(volume, EFI_REMOVABLE_MEDIA_FILE_NAME), image))) return false;
  gBS->UnloadImage(image);
  return true;
}

}  // namespace

EFI_HANDLE LocateHandleOnPath(const EFI_GUID& protocol, ByteView path, ByteView* rest) {
  const EFI_DEVICE_PATH_PROTOCOL* remaining = AsDevicePath(path);
  EFI_HANDLE handle = nullptr;
  if (path.empty() || EFI_ERROR(gBS->LocateDevicePath(&protocol, &remaining, &handle))) return nullptr;
  if (rest) *rest = DevicePathBytes(remaining);
  return handle;
}

bool StartsWithHardDriveNode(ByteView path) { return FirstNodeAs<HARDDRIVE_DEVICE_PATH>(path).has_value(); }

std::optional<Bytes> ExpandHardDriveDevicePath(ByteView path) {
  const std::optional wanted = FirstNodeAs<HARDDRIVE_DEVICE_PATH>(path);
  if (!wanted) return std::nullopt;
  for (const EFI_HANDLE handle : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) {
    const ByteView partitionPath = DevicePathOfHandle(handle);
    const std::vector<DevicePathNode> nodes = DevicePathNodes(partitionPath);
    if (nodes.empty() || !HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle)->Media->LogicalPartition) continue;
    const std::optional partition = NodeAs<HARDDRIVE_DEVICE_PATH>(nodes.back());
    if (partition && partition->PartitionNumber == wanted->PartitionNumber &&
        partition->SignatureType == wanted->SignatureType &&
        std::ranges::equal(partition->Signature, wanted->Signature)) {
      return JoinDevicePaths(partitionPath, path.subspan(wanted->Header.Length));
    }
  }
  return std::nullopt;
}

EFI_HANDLE FindUsbBootFileSystem(ByteView path) {
  if (!FirstNodeAs<USB_CLASS_DEVICE_PATH>(path) && !FirstNodeAs<USB_WWID_DEVICE_PATH>(path)) return nullptr;
  for (const EFI_HANDLE device : LocateHandles<EFI_USB_IO_PROTOCOL>()) {
    if (!UsbDeviceMatches(HandleProtocol<EFI_USB_IO_PROTOCOL>(device), DevicePathNodes(path).front())) continue;
    PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> users;
    size_t count = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(device, &EFI_DISK_IO_PROTOCOL::kGuid, users.Out(), &count))) continue;
    for (const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& user : std::span(users.get(), count)) {
      if (HasDefaultLoader(user.ControllerHandle)) return user.ControllerHandle;
    }
  }
  return nullptr;
}

EFI_STATUS LoadBootImage(ByteView path, EFI_HANDLE& image) {
  image = nullptr;
  const EFI_STATUS status = gBS->LoadImage(true, gImageHandle, AsDevicePath(path), nullptr, 0, &image);
  if (status == EFI_SECURITY_VIOLATION && image) gBS->UnloadImage(image);
  return status;
}
