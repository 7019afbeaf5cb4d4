// The board's connector that a disk hangs on, from its controller, the controller's channel and the disk's bus.

#include <gmock/gmock.h>

#include "platform/base/device_path.h"
#include "platform/uefi/pci.h"
#include "platform/uefi/storage.h"
#include "post/boot/drive_names.h"
#include "tests/firmware/firmware.h"

namespace {

enum class Bus { kSata, kAtapi, kNvme };

struct PortCase {
  const char* what;
  uint8_t device;
  uint8_t function;
  uint32_t id;  // device id in the high half, vendor id in the low
  Bus bus;
  uint32_t channel;
  uint32_t drive;
  std::optional<unsigned> port;
};

void PrintTo(const PortCase& test, std::ostream* out) { *out << test.what; }

// A controller with its configuration space, and one disk behind it on the channel and drive of the case.
struct Controller {
  static inline uint32_t id = 0;
  static inline uint32_t channel = 0, drive = 0;

  Bytes path;
  Bytes diskPath;
  EFI_PCI_IO_PROTOCOL pci{
      .Pci = {.Read = [](EFI_PCI_IO_PROTOCOL*, EFI_PCI_WIDTH, uint32_t offset, size_t, void* buffer) {
        if (offset != PCI_VENDOR_ID_OFFSET) return EFI_UNSUPPORTED;
        *static_cast<uint32_t*>(buffer) = id;
        return EFI_SUCCESS;
      }}};
  EFI_DISK_INFO_PROTOCOL info{.WhichIde = [](EFI_DISK_INFO_PROTOCOL*, uint32_t* channelOut, uint32_t* driveOut) {
    *channelOut = channel;
    *driveOut = drive;
    return EFI_SUCCESS;
  }};
  EFI_HANDLE handle = nullptr;
  EFI_HANDLE disk = nullptr;

  explicit Controller(const PortCase& test) {
    id = test.id;
    channel = test.channel;
    drive = test.drive;
    path = AddDevicePathNode(MakeNode(ACPI_HID_DEVICE_PATH{{}, EISA_PNP_ID(0x0A03), 0}),
                             MakeNode(PCI_DEVICE_PATH{{}, test.function, test.device}));
    const Bytes node = test.bus == Bus::kSata    ? MakeNode(SATA_DEVICE_PATH{{}, 0, 0xFFFF, 0})
                       : test.bus == Bus::kAtapi ? MakeNode(ATAPI_DEVICE_PATH{{}, 0, 0, 0})
                                                 : MakeNode(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, Bytes(12));
    diskPath = AddDevicePathNode(path, node);
    gBS->InstallMultipleProtocolInterfaces(&handle, &EFI_DEVICE_PATH_PROTOCOL::kGuid, path.data(),
                                           &EFI_PCI_IO_PROTOCOL::kGuid, &pci, nullptr);
    gBS->InstallMultipleProtocolInterfaces(&disk, &EFI_DEVICE_PATH_PROTOCOL::kGuid, diskPath.data(),
                                           &EFI_DISK_INFO_PROTOCOL::kGuid, &info, nullptr);
  }
};

class DrivePorts : public testing::TestWithParam<PortCase> {
 protected:
  DrivePorts() { sim::PowerOn(); }
};

TEST_P(DrivePorts, FollowTheBoardsWiring) {
  const Controller controller(GetParam());
  EXPECT_EQ(GetDrivePortNumber(controller.disk), GetParam().port);
}

constexpr uint32_t kChipsetSata = 0x43B51022;
constexpr uint32_t kProcessorSata = 0x79011022;
constexpr uint32_t kOtherSata = 0x29228086;

INSTANTIATE_TEST_SUITE_P(
    Controllers, DrivePorts,
    testing::Values(PortCase{"the chipset's first channel", 0, 1, kChipsetSata, Bus::kSata, 0, 0, 0},
                    PortCase{"the chipset's channel for the M.2 slot", 0, 1, kChipsetSata, Bus::kSata, 2, 0, 4},
                    PortCase{"beyond the chipset's eight channels", 0, 1, kChipsetSata, Bus::kSata, 8, 0, {}},
                    PortCase{"the hub's M.2 channel", 0x11, 0, kOtherSata, Bus::kSata, 1, 0, 4},
                    PortCase{"the hub's other channels", 0x11, 0, kOtherSata, Bus::kSata, 3, 0, 3},
                    PortCase{"the processor's M.2 channel", 0, 2, kProcessorSata, Bus::kSata, 3, 0, 4},
                    PortCase{"the processor's other channels", 0, 2, kProcessorSata, Bus::kSata, 1, 0, 1},
                    PortCase{"an unknown controller", 0x1F, 2, kOtherSata, Bus::kSata, 0, 0, {}},
                    PortCase{"the second IDE controller's first drive", 0x14, 5, kOtherSata, Bus::kAtapi, 0, 0, 4},
                    PortCase{"the first IDE controller's last drive", 0x14, 1, kOtherSata, Bus::kAtapi, 1, 1, 3},
                    PortCase{"an NVMe disk", 0, 1, kChipsetSata, Bus::kNvme, 0, 0, {}}));

}  // namespace
