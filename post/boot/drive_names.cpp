#include "post/boot/drive_names.h"

#include "engine/util/system.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/uefi/legacy_bios.h"
#include "platform/uefi/pci.h"
#include "platform/uefi/storage.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_paths.h"

namespace {

constexpr unsigned kM2Port = 4;

// Empty when there is no node to take away.
Bytes WithoutLastNode(ByteView path) {
  const std::vector<DevicePathNode> nodes = DevicePathNodes(path);
  if (nodes.size() < 2) return {};
  return JoinDevicePaths(path.first(nodes.back().bytes.data() - path.data()), {});
}

bool LeadsToDisk(const DevicePathNode& node) {
  constexpr uint8_t kDiskBuses[] = {MSG_ATAPI_DP, MSG_USB_DP, MSG_SATA_DP, MSG_NVME_NAMESPACE_DP};
  return (node.Type() == MESSAGING_DEVICE_PATH && std::ranges::count(kDiskBuses, node.SubType())) ||
         node.Is(LEGACY_DEVICE_PATH::kType, LEGACY_DEVICE_PATH::kSubType);
}

std::optional<unsigned> LookUpPort(std::span<const unsigned> ports, uint64_t index) {
  return index < ports.size() ? std::optional(ports[index]) : std::nullopt;
}

// How the board wires the channels of the controllers that it can have.
std::optional<unsigned> AhciPort(const PCI_DEVICE_PATH& slot, uint32_t id, uint32_t channel) {
  constexpr uint32_t kChipsetIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022};
  constexpr unsigned kChipsetPorts[] = {0, 1, 4, 5, 2, 3, 6, 7};
  constexpr uint8_t kHubDevice = 0x11;
  constexpr uint16_t kProcessorDeviceIds[] = {0x7901, 0x7904};

  if (slot.Device == 0 && slot.Function == 1 && std::ranges::count(kChipsetIds, id)) {
    return LookUpPort(kChipsetPorts, channel);
  }
  if (slot.Device == kHubDevice && slot.Function == 0) return channel == 1 ? kM2Port : channel;
  if (slot.Device != 0 || !std::ranges::count(kProcessorDeviceIds, id >> 16)) return std::nullopt;
  const bool m2 = (slot.Function == 2 && channel == 3) || (slot.Function == 0 && (channel == 1 || channel == 5));
  return m2 ? kM2Port : channel;
}

}  // namespace

EFI_HANDLE FindWholeDiskHandle(EFI_HANDLE handle) {
  for (EFI_HANDLE disk = handle; disk;) {
    const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(disk);
    if (!blocks || !blocks->Media->LogicalPartition) return disk;
    disk = LocateHandleOnPath(EFI_BLOCK_IO_PROTOCOL::kGuid, WithoutLastNode(DevicePathOfHandle(disk)));
  }
  return handle;
}

std::optional<std::u16string> GetDeviceSizeText(const EFI_DEVICE_PATH_PROTOCOL* path) {
  constexpr uint32_t kUnknownBlockSize = 0xFFFF;
  constexpr int kMegabyteShift = 20;
  const ByteView bytes = DevicePathBytes(path);
  if (std::ranges::none_of(DevicePathNodes(bytes), LeadsToDisk)) return std::nullopt;
  const auto* disk = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(
      FindWholeDiskHandle(LocateHandleOnPath(EFI_BLOCK_IO_PROTOCOL::kGuid, bytes)));
  if (!disk || !disk->Media->MediaPresent || disk->Media->BlockSize == kUnknownBlockSize) return std::nullopt;
  return Format(u" (%ldMB) ", (disk->Media->LastBlock + 1) * disk->Media->BlockSize >> kMegabyteShift);
}

void TrimTrailingBlanks(std::u16string& text) { text.erase(text.find_last_not_of(u' ') + 1); }

std::u16string GetDriveModelName(EFI_HANDLE disk) {
  constexpr size_t kLongestModel = 100;
  std::optional<std::u16string> name = LookupControllerName(disk);
  for (Bytes path = WithoutLastNode(DevicePathOfHandle(disk)); !name && !path.empty(); path = WithoutLastNode(path)) {
    if (const EFI_HANDLE parent = LocateHandleOnPath(EFI_DEVICE_PATH_PROTOCOL::kGuid, path)) {
      name = LookupControllerName(parent, disk);
    }
  }
  std::u16string model = name.value_or(u"").substr(0, kLongestModel);
  TrimTrailingBlanks(model);
  return model;
}

std::optional<unsigned> GetDrivePortNumber(EFI_HANDLE disk) {
  constexpr unsigned IDE_PORT_TABLE[] = {0, 1, 2, 3, 4, 5, 5, 0};
  constexpr uint8_t kSecondIdeFunction = 5;

  const ByteView path = DevicePathOfHandle(disk);
  std::optional<PCI_DEVICE_PATH> slot;
  std::optional<uint8_t> bus;
  for (const DevicePathNode& node : DevicePathNodes(path)) {
    if (const std::optional pci = NodeAs<PCI_DEVICE_PATH>(node)) slot = pci;
    if (node.Type() == MESSAGING_DEVICE_PATH) bus = node.SubType();
  }
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
  uint32_t channel = 0;
  uint32_t device = 0;
  if (!slot || bus == MSG_NVME_NAMESPACE_DP || !info || EFI_ERROR(info->WhichIde(info, &channel, &device))) {
    return std::nullopt;
  }
  if (bus == MSG_ATAPI_DP) {
    return LookUpPort(IDE_PORT_TABLE,
                      channel + 2 * (uint64_t{device} + (slot->Function == kSecondIdeFunction ? 2 : 0)));
  }

  auto* pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(LocateHandleOnPath(EFI_PCI_IO_PROTOCOL::kGuid, path));
  uint32_t id = 0;
  if (!pci || EFI_ERROR(pci->Pci.Read(pci, EfiPciWidthUint32, PCI_VENDOR_ID_OFFSET, 1, &id))) return std::nullopt;
  return AhciPort(*slot, id, channel);
}

std::optional<std::u16string> NameBootOptionForPort(const EFI_DEVICE_PATH_PROTOCOL* path,
                                                    const std::u16string& description) {
  const std::optional<Bytes> full = ExpandHardDriveDevicePath(DevicePathBytes(path));
  if (!full) return std::nullopt;
  if (!LocateHandleOnPath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, *full))
    return Format(u"%s (Drive not present)", description);
  const EFI_HANDLE partition = LocateHandleOnPath(EFI_BLOCK_IO_PROTOCOL::kGuid, *full);
  const EFI_HANDLE disk = FindWholeDiskHandle(partition);
  if (disk == partition) return std::nullopt;

  const std::u16string model = GetDriveModelName(disk);
  const std::optional<unsigned> port = GetDrivePortNumber(disk);
  if (!port) return model.empty() ? description : Format(u"%s (%s)", description, model);
  if (port == kM2Port) return Format(u"%s (M.2: %s)", description, model);
  return Format(u"%s (SATA6G_%d: %s)", description, *port + 1, model);
}

void NameBootOptionsByPort() {
  for (BootOptionRecord& option : BootOptionTable.boot) {
    if (std::optional name = NameBootOptionForPort(option.Path(), option.description)) option.description = *name;
  }
}
