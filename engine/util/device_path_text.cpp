#include "engine/util/system.h"
#include "platform/base/format.h"

namespace {

constexpr uint8_t kLegacyEndType = 0xFF;

std::u16string HardDriveText(const HARDDRIVE_DEVICE_PATH& drive) {
  const uint32_t partition = drive.PartitionNumber;
  switch (drive.SignatureType) {
    case SIGNATURE_TYPE_MBR: return Format(u"HD(Part%d,Sig%08X)", partition, ReadPadded<uint32_t>(drive.Signature));
    case SIGNATURE_TYPE_GUID: return Format(u"HD(Part%d,Sig%g)", partition, ReadPadded<EFI_GUID>(drive.Signature));
    default: return Format(u"HD(Part%d,MBRType=%02x,SigType=%02x)", partition, drive.MBRType, drive.SignatureType);
  }
}

std::u16string NodeText(const DevicePathNode& node) {
  if (node.Type() == ACPI_DEVICE_PATH || node.Type() == END_DEVICE_PATH_TYPE) return {};
  if (node.Type() == kLegacyEndType) return u"|";
  if (const auto pci = NodeAs<PCI_DEVICE_PATH>(node)) return Format(u"PCI(%X|%X)\\", pci->Device, pci->Function);
  if (const auto ata = NodeAs<ATAPI_DEVICE_PATH>(node)) {
    return Format(u"ATA(%s,%s)\\", ata->PrimarySecondary ? u"Sec" : u"Pri", ata->SlaveMaster ? u"Sl" : u"Ma");
  }
  if (const auto scsi = NodeAs<SCSI_DEVICE_PATH>(node)) return Format(u"SCSI(%x,%x)\\", +scsi->Pun, +scsi->Lun);
  if (const auto usb = NodeAs<USB_DEVICE_PATH>(node)) {
    return Format(u"USB(%x,%x)\\", usb->ParentPortNumber, usb->InterfaceNumber);
  }
  if (const auto drive = NodeAs<HARDDRIVE_DEVICE_PATH>(node)) return HardDriveText(*drive);
  if (const auto disc = NodeAs<CDROM_DEVICE_PATH>(node)) return Format(u"CDROM(Entry%x)\\", +disc->BootEntry);
  if (node.Is(HARDWARE_DEVICE_PATH, HW_PCCARD_DP)) {
    return Format(u"Pccard(Socket %x)\\", ReadPadded<uint8_t>(node.Payload()));
  }

  const auto guid = ReadPadded<EFI_GUID>(node.Payload());
  if (node.Is(HARDWARE_DEVICE_PATH, HW_VENDOR_DP)) return Format(u"VenHw(%g)\\", guid);
  if (node.Is(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP)) return Format(u"VenMsg(%g)\\", guid);
  if (node.Is(MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP)) return Format(u"VenMedia(%g)\\", guid);
  if (node.Is(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return Format(u"%g\\", guid);
  return Format(u"DevicePath(Type %x, SubType %x)", node.Type(), node.SubType());
}

}  // namespace

std::u16string DevicePathToShortText(ByteView path) {
  std::u16string text;
  for (const DevicePathNode& node : DevicePathNodes(path)) {
    text += NodeText(node);
    // The end node of old firmware, which has the type's top bit set, ends the path as well.
    if (node.Is(kLegacyEndType, END_ENTIRE_DEVICE_PATH_SUBTYPE)) break;
  }
  return text;
}
