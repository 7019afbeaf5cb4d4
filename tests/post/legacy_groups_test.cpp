// Legacy group options against a simulated legacy BIOS: the devices of a group, and those that setup disabled.

#include <gmock/gmock.h>

#include "gui/pages/board/hook_handlers.h"
#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/uefi/legacy_bios.h"
#include "post/boot/bbs_priorities.h"
#include "post/boot/boot_options.h"
#include "post/boot/legacy_dev_order.h"
#include "post/boot/legacy_device_names.h"
#include "tests/firmware/disk.h"
#include "tests/post/post_machine.h"
#include "tests/support/load_options.h"

namespace {

using testing::ElementsAre;

constexpr uint16_t kGroupOption = 6;

// A BIOS with a table of eight entries, of which 3 and 5 are hard disks. It keeps the paths that it was asked to boot.
struct LegacyBios {
  std::array<BBS_TABLE, 8> table{};
  std::vector<Bytes> booted;
  EFI_LEGACY_BIOS_PROTOCOL protocol{
      .LegacyBoot =
          [](EFI_LEGACY_BIOS_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL* path, uint32_t, void*) {
            sim::Immortal<LegacyBios>().booted.push_back(CopyOf(DevicePathBytes(path)));
            return EFI_NOT_FOUND;
          },
      .GetBbsInfo =
          [](EFI_LEGACY_BIOS_PROTOCOL*, uint16_t* hddCount, HDD_INFO** hdds, uint16_t* bbsCount, BBS_TABLE** entries) {
            static HDD_INFO drives[2]{};
            *hddCount = 2;
            *hdds = drives;
            *bbsCount = static_cast<uint16_t>(sim::Immortal<LegacyBios>().table.size());
            *entries = sim::Immortal<LegacyBios>().table.data();
            return EFI_SUCCESS;
          },
  };
};

// A BBS node of a hard disk, named "HD", then the end.
const Bytes kGroupPath = {BBS_DEVICE_PATH, BBS_BBS_DP, 11, 0, BBS_HARDDISK, 0, 0, 0, 'H', 'D', 0, 0x7F, 0xFF, 4, 0};

class LegacyGroups : public PostMachine {
 protected:
  LegacyGroups() {
    LegacyBios& bios = sim::Immortal<LegacyBios>();
    for (const uint16_t index : {3, 5}) {
      bios.table[index] = {.DeviceType = BBS_HARDDISK, .Handle = sim::Disk::Attach(sim::SataPath(index)).Handle()};
    }
    InstallProtocol(&bios.protocol);
    StartDrivers();

    WriteVariable({u"Boot0006", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime,
                  test::LoadOption(LOAD_OPTION_ACTIVE, u"HD", kGroupPath, u""));
    WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, kGroupOption);
    // One group of hard disks: 5, which was disabled, then 3.
    WriteGroup({0xFF05, 0x0003});
  }

  static void WriteGroup(std::initializer_list<uint16_t> entries) {
    ByteWriter group;
    group.U32(BBS_HARDDISK).U16(static_cast<uint16_t>(sizeof(uint16_t) * (entries.size() + 1)));
    for (const uint16_t entry : entries) group.U16(entry);
    WriteVariable({kLegacyDevOrderName, kLegacyDevOrderGuid}, kNonVolatileRuntime, group.View());
  }

  static std::vector<uint16_t> GroupEntries() {
    const Bytes value = ReadVariable({kLegacyDevOrderName, kLegacyDevOrderGuid}).value_or(Bytes{});
    return value.size() < LegacyGroup::kHeaderSize
               ? std::vector<uint16_t>{}
               : ReadArray<uint16_t>(ByteView(value).subspan(LegacyGroup::kHeaderSize));
  }
};

TEST_F(LegacyGroups, ADeviceThatSetupDisabledStaysDisabledAndGoesLast) {
  const ByteView disabled = DevicePathOfHandle(sim::Immortal<LegacyBios>().table[5].Handle);
  WriteVariable({kDisabledDevsName, kBootManagerGuid}, kNonVolatileRuntime, disabled);
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  EXPECT_THAT(GroupEntries(), ElementsAre(0x0003, 0xFF05));
  const BootOptionRecord* option = FindBootOption(kGroupOption);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->legacyDevices.size(), 2u);
}

// A legacy boot that came back is tried again with the same option, once for each other device of its group.
TEST_F(LegacyGroups, ALegacyBootThatReturnsGivesTheOtherDevicesOfTheGroupTheirTurn) {
  LegacyBios& bios = sim::Immortal<LegacyBios>();
  bios.table[6] = {.DeviceType = BBS_HARDDISK, .Handle = sim::Disk::Attach(sim::SataPath(6)).Handle()};
  const VariableId bootCurrent{u"BootCurrent", EFI_GLOBAL_VARIABLE};
  struct Case {
    std::initializer_list<uint16_t> group;
    std::optional<uint16_t> current;
    size_t boots;
  };
  for (const Case& test : {Case{{0x0003}, kGroupOption, 0}, Case{{0x0005, 0x0003}, kGroupOption, 1},
                           Case{{0x0003, 0x0005, 0x0006}, kGroupOption, 2}, Case{{0x0005, 0x0003}, 7, 0},
                           Case{{0x0005, 0x0003}, std::nullopt, 0}}) {
    WriteGroup(test.group);
    ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
    ASSERT_EQ(FindBootOption(kGroupOption)->legacyDevices.size(), test.group.size());
    if (test.current) {
      WriteVariableAs(bootCurrent, kVolatileBootOnly, *test.current);
    } else {
      DeleteVariable(bootCurrent);
    }
    bios.booted.clear();
    RelaunchLegacyBootCurrent();
    EXPECT_EQ(bios.booted, std::vector<Bytes>(test.boots, kGroupPath))
        << test.group.size() << " devices, BootCurrent " << test.current.value_or(0xFFFF);
  }
}

TEST_F(LegacyGroups, ADisabledMarkThatSetupNoLongerListsIsDropped) {
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  EXPECT_THAT(GroupEntries(), ElementsAre(0x0005, 0x0003));
}

// Before a legacy boot the group's devices get the first priorities, in the group's order or with the chosen device
// first; one that setup disabled may not be booted, and the other entries of the BIOS's table wait unprioritised.
TEST_F(LegacyGroups, BeforeALegacyBootTheGroupsDevicesComeFirst) {
  std::array<BBS_TABLE, 8>& table = sim::Immortal<LegacyBios>().table;
  table[7].BootPriority = BBS_DO_NOT_BOOT_FROM;
  // Of the devices 5 and 3, another entry and one that may never be booted.
  const auto priorities = [&] {
    return std::vector<uint16_t>{table[5].BootPriority, table[3].BootPriority, table[0].BootPriority,
                                 table[7].BootPriority};
  };
  const VariableId disabled{kDisabledDevsName, kBootManagerGuid};
  WriteVariable(disabled, kNonVolatileRuntime, DevicePathOfHandle(table[5].Handle));
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  SetBbsPrioritiesForOption(*FindBootOption(kGroupOption), {});
  EXPECT_THAT(priorities(), ElementsAre(BBS_DO_NOT_BOOT_FROM, 0, BBS_UNPRIORITIZED_ENTRY, BBS_DO_NOT_BOOT_FROM));

  // Enabled again, device 5 follows 3.
  DeleteVariable(disabled);
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  const BootOptionRecord& option = *FindBootOption(kGroupOption);
  SetBbsPrioritiesForOption(option, {});
  EXPECT_THAT(priorities(), ElementsAre(1, 0, BBS_UNPRIORITIZED_ENTRY, BBS_DO_NOT_BOOT_FROM));
  ASSERT_EQ(SetBbsPriorityForDevice(option, 1), EFI_SUCCESS);  // chosen in a boot menu
  EXPECT_THAT(priorities(), ElementsAre(0, 1, BBS_UNPRIORITIZED_ENTRY, BBS_DO_NOT_BOOT_FROM));
}

// The drive table has an entry for each controller, for the two entries of the BIOS's table that follow the floppy:
// entry 0 and entries beyond the drives have no identify data, and are named by their port alone.
TEST_F(LegacyGroups, AnAtaDeviceIsASerialPortOnlyWhereItsIdentifyDataSaysSo) {
  constexpr size_t kSerialAtaCapabilities = 76;
  std::vector<HDD_INFO> drives(1);
  drives[0].IdentifyDrive[0][kSerialAtaCapabilities] = 0x0002;
  drives[0].IdentifyDrive[1][kSerialAtaCapabilities] = 0;
  const Bytes path = AddDevicePathNode(sim::SataPath(7), MakeNode(ATAPI_DEVICE_PATH{{}, 1, 0, 0}));
  std::vector<BBS_TABLE> table(4, BBS_TABLE{.DeviceType = BBS_HARDDISK, .Handle = sim::Disk::Attach(path).Handle()});
  const BbsInfo bbs{drives, table};
  EXPECT_EQ(GetLegacyDeviceName(bbs, 0), u"Secondary Master");
  EXPECT_EQ(GetLegacyDeviceName(bbs, 1), u"SATA 2");
  EXPECT_EQ(GetLegacyDeviceName(bbs, 2), u"Secondary Master");
  EXPECT_EQ(GetLegacyDeviceName(bbs, 3), u"Secondary Master");
}

}  // namespace
