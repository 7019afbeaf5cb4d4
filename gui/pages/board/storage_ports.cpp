#include "gui/pages/board/storage_ports.h"

#include <array>

#include "gui/pages/board/text_colors.h"
#include "platform/base/ata_identity.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/hardware_monitor.h"
#include "platform/uefi/storage.h"

namespace {

constexpr size_t kM2Port = 4;
constexpr uint8_t kIdeSubclass = 1;
constexpr uint16_t kAhciClass = 0x0106;
constexpr uint16_t kNvmeClass = 0x0108;

// How a processor's own SATA controller and the chipset are attached.
struct Topology {
  uint32_t signature;
  // The controller itself, or the root port that it sits behind.
  PciLocation sata;
  std::optional<uint8_t> sataFunctionBehindPort;
  PciLocation chipsetPort;
  uint32_t m2Channel;
};

constexpr uint32_t kSignatureMask = 0x0FFF0F00;
constexpr uint32_t kDesktopPackage = 2;
constexpr Topology kTopologies[] = {
    {0x660F00, {0, 0x11, 0}, std::nullopt, {0, 2, 4}, 1},
    {0x800F00, {0, 8, 1}, 2, {0, 1, 3}, 3},
    {0x810F00, {0, 8, 2}, 0, {0, 1, 2}, 1},
    {0x870F00, {0, 8, 3}, 0, {0, 1, 3}, 5},
};

constexpr PciLocation kRootPorts[] = {{0, 2, 1}, {0, 2, 2}, {0, 2, 3}, {0, 2, 4}, {0, 2, 5}, {0, 1, 1},
                                      {0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 5}, {0, 1, 6}, {0, 1, 7}};
constexpr uint8_t kChipsetSataFunction = 1;
constexpr uint32_t kChipsetSataIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022, 0x43BD1022};
constexpr uint8_t kPortOfChipsetChannel[] = {0, 1, 4, 5, 2, 3, 6, 7};

std::array<std::u16string, kStoragePorts> portTexts;

const Topology* FindTopology() {
  const CpuidResult processor = Cpuid(kCpuidExtendedSignature);
  const Topology* found = std::ranges::find(kTopologies, processor.eax & kSignatureMask, &Topology::signature);
  return processor.ebx >> 28 == kDesktopPackage && found != std::end(kTopologies) ? found : nullptr;
}

PciLocation Behind(PciLocation bridge, uint8_t function) {
  return {MmioRead8(PciRegister(bridge, PCI_BRIDGE_SECONDARY_BUS_REGISTER_OFFSET)), 0, function};
}

// A card in one of the chipset's slots is reached through the same root port as the chipset's own ports.
bool IsOtherAhciOrNvmeController(ByteView diskPath) {
  const EFI_DEVICE_PATH_PROTOCOL* path = AsDevicePath(diskPath);
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_PCI_IO_PROTOCOL::kGuid, &path, &handle))) return false;
  auto* pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(handle);
  size_t segment, bus, device, function;
  if (EFI_ERROR(pci->GetLocation(pci, &segment, &bus, &device, &function))) return false;
  const PciLocation location{static_cast<uint8_t>(bus), static_cast<uint8_t>(device), static_cast<uint8_t>(function)};
  const uint32_t id = MmioRead32(PciRegister(location, PCI_VENDOR_ID_OFFSET));
  if (device == 0 && function == kChipsetSataFunction && std::ranges::count(kChipsetSataIds, id)) return false;
  const uint16_t pciClass = MmioRead16(PciRegister(location, PCI_SUBCLASS_OFFSET));
  return pciClass == kAhciClass || pciClass == kNvmeClass;
}

std::optional<PciLocation> ChipsetController() {
  const auto* chipset = LocateProtocol<ChipsetPortConfigProtocol>();
  if (!chipset || !chipset->config || chipset->config->rootPort >= std::size(kRootPorts)) return std::nullopt;
  return Behind(kRootPorts[chipset->config->rootPort], kChipsetSataFunction);
}

bool IsInIdeMode(PciLocation controller) {
  auto* bridge = LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  uint8_t subclass = 0;
  if (bridge)
    bridge->Pci.Read(bridge, EfiPciWidthUint8, EFI_PCI_ADDRESS(controller, PCI_SUBCLASS_OFFSET), 1, &subclass);
  return subclass == kIdeSubclass;
}

size_t IdePort(uint32_t channel, uint32_t device, PciLocation firstNode) {
  constexpr uint8_t kSecondControllerFunction = 5;
  size_t port = device + size_t{2} * channel;
  if (port == 1 || port == 2) port = 3 - port;
  return firstNode.function == kSecondControllerFunction ? port + 4 : port;
}

std::optional<size_t> PortOf(EFI_DISK_INFO_PROTOCOL& disk, ByteView path, const Topology& topology) {
  const auto pciNode = FindNode<PCI_DEVICE_PATH>(path);
  if (!pciNode || !FindNode<SATA_DEVICE_PATH>(path)) return std::nullopt;
  const PciLocation firstNode{0, pciNode->Device, pciNode->Function};
  const bool onChipset = firstNode == topology.chipsetPort;
  std::optional<PciLocation> controller;
  if (onChipset && !IsOtherAhciOrNvmeController(path)) {
    controller = ChipsetController();
  } else if (firstNode == topology.sata) {
    controller =
        topology.sataFunctionBehindPort ? Behind(topology.sata, *topology.sataFunctionBehindPort) : topology.sata;
  }
  uint32_t channel = 0, device = 0;
  if (!controller || EFI_ERROR(disk.WhichIde(&disk, &channel, &device))) return std::nullopt;
  if (IsInIdeMode(*controller)) return IdePort(channel, device, firstNode);
  if (!onChipset) return channel == topology.m2Channel ? kM2Port : channel;
  if (channel >= std::size(kPortOfChipsetChannel)) return std::nullopt;
  return kPortOfChipsetChannel[channel];
}

std::u16string SataLabel(size_t port) { return Format(u"SATA6G_%d: ", port + 1); }
std::u16string Label(size_t port) { return port == kM2Port ? u"M.2: " : SataLabel(port); }
std::u16string Entry(const std::u16string& label, std::u16string_view value) {
  return Format(u"%s%s%s%s", kLabelColourEscape, label, kValueColourEscape, value);
}

std::u16string DiskEntry(size_t port, const AtaIdentity& disk) {
  constexpr uint64_t kTenthOfGigabyte = 100'000'000;
  if (disk.isAtapi) return Entry(SataLabel(port), Format(u"%a ATAPI", disk.model));
  const uint64_t tenths = disk.capacity / kTenthOfGigabyte;
  return Entry(Label(port), Format(u"%a (%d.%dGB)", disk.model, tenths / 10, tenths % 10));
}

}  // namespace

void ScanStoragePorts() {
  for (size_t port = 0; port < kStoragePorts; ++port) portTexts[port] = Entry(Label(port), u"N/A");
  const Topology* topology = FindTopology();
  if (!topology) return;
  for (EFI_HANDLE handle : LocateHandles<EFI_DISK_INFO_PROTOCOL>()) {
    auto& disk = *HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
    const std::optional<size_t> port = PortOf(disk, DevicePathOfHandle(handle), *topology);
    if (!port || *port >= kStoragePorts) continue;
    if (const std::optional<AtaIdentity> identity = IdentifyAtaDrive(disk))
      portTexts[*port] = DiskEntry(*port, *identity);
  }
}

std::u16string GetStoragePortText(size_t port) { return port < kStoragePorts ? portTexts[port] : u""; }
