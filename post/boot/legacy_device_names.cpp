#include "post/boot/legacy_device_names.h"

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/storage.h"
#include "post/boot/drive_names.h"

namespace {

constexpr size_t kLongestName = 50;

struct NodeField {
  uint8_t offset = 0;
  uint8_t size = 0;
};

// The buses whose name is a string with up to two numbers of the node in it.
constexpr struct {
  uint8_t subType;
  uint16_t format;
  NodeField first;
  NodeField second;
} kBusNames[] = {
    {MSG_SCSI_DP, STR_DEVICE_SCSI, {4, 2}, {6, 2}},                    // target, unit
    {MSG_FIBRECHANNEL_DP, STR_DEVICE_FIBRE_CHANNEL, {8, 8}, {16, 8}},  // world-wide name, unit
    {MSG_1394_DP, STR_DEVICE_1394},
    {MSG_USB_DP, STR_DEVICE_USB_PORT, {4, 1}},            // port
    {MSG_I2O_DP, STR_DEVICE_I2O, {4, 4}},                 // target
    {MSG_INFINIBAND_DP, STR_DEVICE_INFINIBAND, {40, 8}},  // device
    {MSG_VENDOR_DP, STR_DEVICE_VENDOR},
    {MSG_IPv4_DP, STR_DEVICE_IPV4, {12, 2}},                        // local port
    {MSG_IPv6_DP, STR_DEVICE_IPV6, {36, 2}},                        // local port
    {MSG_UART_DP, STR_DEVICE_UART, {8, 8}},                         // baud rate
    {MSG_DEVICE_LOGICAL_UNIT_DP, STR_DEVICE_LOGICAL_UNIT, {4, 1}},  // unit
    {MSG_SATA_DP, STR_DEVICE_SATA, {4, 2}},                         // port
    {MSG_ISCSI_DP, STR_DEVICE_ISCSI, {8, 8}},                       // unit
};

uint64_t FieldOf(const DevicePathNode& node, NodeField field) {
  return RangeFits(field.offset, field.size, node.bytes.size())
             ? LoadUnsigned(node.bytes.subspan(field.offset, field.size))
             : 0;
}

// Entry 0 of the table is the floppy; two entries for each controller follow.
bool IsSerialAta(const BbsInfo& bbs, size_t index) {
  constexpr size_t kSerialAtaCapabilities = 76;
  constexpr uint16_t kFirstOrSecondGeneration = 0x0006;
  if (index == 0 || (index - 1) / 2 >= bbs.drives.size()) return false;
  const uint16_t capabilities = bbs.drives[(index - 1) / 2].IdentifyDrive[(index - 1) % 2][kSerialAtaCapabilities];
  return capabilities != UINT16_MAX && (capabilities & kFirstOrSecondGeneration);
}

std::u16string NameOfNode(const DevicePathNode& node, const BbsInfo& bbs, size_t index) {
  if (const std::optional ata = NodeAs<ATAPI_DEVICE_PATH>(node)) {
    constexpr uint16_t kPorts[] = {STR_PRIMARY_MASTER, STR_PRIMARY_SLAVE, STR_SECONDARY_MASTER, STR_SECONDARY_SLAVE};
    const size_t port = ata->PrimarySecondary * 2 + ata->SlaveMaster;
    if (IsSerialAta(bbs, index)) return Format(LoadDriverString(STR_DEVICE_SATA_PORT), port);
    return port < std::size(kPorts) ? LoadDriverString(kPorts[port]) : u"";
  }
  if (const std::optional mac = NodeAs<MAC_ADDR_DEVICE_PATH>(node)) {
    return Format(LoadDriverString(STR_DEVICE_MAC), AsciiFromBytes(mac->MacAddress.Addr));
  }
  if (const std::optional usb = NodeAs<USB_CLASS_DEVICE_PATH>(node)) {
    constexpr uint8_t kPhysical = 5;
    constexpr uint8_t kMassStorage = 8;
    const uint16_t format = usb->DeviceClass == kPhysical      ? STR_DEVICE_USB_PHYSICAL
                            : usb->DeviceClass == kMassStorage ? STR_DEVICE_USB_MASS_STORAGE
                                                               : STR_DEVICE_USB_CLASS;
    return Format(LoadDriverString(format), usb->DeviceClass);
  }
  for (const auto& bus : kBusNames) {
    if (!node.Is(MESSAGING_DEVICE_PATH, bus.subType)) continue;
    return Format(LoadDriverString(bus.format), FieldOf(node, bus.first), FieldOf(node, bus.second));
  }
  return {};
}

std::u16string TypeText(uint16_t type) {
  switch (type) {
    case BBS_FLOPPY: return LoadDriverString(STR_BBS_FLOPPY);
    case BBS_HARDDISK: return LoadDriverString(STR_BBS_HARD_DISK);
    case BBS_CDROM: return LoadDriverString(STR_BBS_CD_ROM);
    case BBS_USB: return LoadDriverString(STR_BBS_USB);
    case BBS_EMBED_NETWORK: return LoadDriverString(STR_BBS_EMBEDDED_NETWORK);
    case BBS_BEV_DEVICE: return LoadDriverString(STR_BBS_BEV);
    default: return {};
  }
}

std::u16string OrUnknown(std::u16string text) { return text.empty() ? u"Unknown" : text; }

std::u16string ReadRealModeText(uint32_t address) {
  std::u16string text;
  while (text.size() < kLongestName) {
    const uint8_t character = MmioRead8(address++);
    if (character == 0) break;
    text.push_back(character);
  }
  return text;
}

ByteView FindDiskPath(const BBS_TABLE& entry) {
  const ByteView own = DevicePathOfHandle(entry.Handle);
  if (!own.empty() || entry.DeviceType == BBS_CDROM) return own;
  for (const EFI_HANDLE disk : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) {
    const std::optional node = FindNode<LEGACY_DEVICE_PATH>(DevicePathOfHandle(disk));
    if (node && node->Bus == entry.Bus && node->Device == entry.Device && node->Function == entry.Function &&
        node->DriveNumber == entry.AssignedDriveNumber) {
      return DevicePathOfHandle(disk);
    }
  }
  return {};
}

}  // namespace

std::u16string GetLegacyDeviceName(const BbsInfo& bbs, size_t index) {
  std::u16string name;
  for (const DevicePathNode& node : DevicePathNodes(DevicePathOfHandle(bbs.Handle(index)))) {
    if (const std::u16string later = NameOfNode(node, bbs, index); !later.empty()) name = later;
  }
  return name.substr(0, kLongestName);
}

std::u16string DescribeLegacyDevice(const BbsInfo& bbs, size_t index) {
  const BBS_TABLE* entry = bbs.Entry(index);
  if (!entry) return OrUnknown({});
  const uint32_t description = entry->DescStringSegment * 16u + entry->DescStringOffset;
  std::u16string name =
      description ? ReadRealModeText(description)
                  : OrUnknown(GetLegacyDeviceName(bbs, index)) + u' ' + OrUnknown(TypeText(entry->DeviceType));
  name = name.substr(0, kLongestName);

  const ByteView path = FindDiskPath(*entry);
  const std::optional size = path.empty() ? std::nullopt : GetDeviceSizeText(AsDevicePath(path));
  if (!size) return name;
  TrimTrailingBlanks(name);
  return Format(u"%s %s ", name, *size).substr(0, kLongestName - 1);
}
