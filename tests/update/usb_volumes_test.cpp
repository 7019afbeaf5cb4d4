#include <gmock/gmock.h>

#include "platform/base/device_path.h"
#include "platform/base/text.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"
#include "update/files/usb_volumes.h"

namespace {

using testing::ElementsAre;

constexpr std::u16string_view kImages[2] = {u".cap", u".CAP"};

Bytes PathOf(std::initializer_list<Bytes> nodes) {
  Bytes path = MakeNode(ACPI_HID_DEVICE_PATH{{}, EISA_PNP_ID(0x0A03), 0});
  path = AddDevicePathNode(path, MakeNode(PCI_DEVICE_PATH{{}, 0, 0x1D}));
  for (const Bytes& node : nodes) path = AddDevicePathNode(path, node);
  return path;
}
Bytes UsbNode(uint8_t port) { return MakeNode(USB_DEVICE_PATH{{}, port, 0}); }

class UsbVolumesTest : public testing::Test {
 protected:
  void SetUp() override { sim::PowerOn(); }
};

TEST_F(UsbVolumesTest, NoFileSystemGivesEmptyLists) {
  EXPECT_EQ(RefreshUsbVolumeList(), EFI_UNSUPPORTED);
  EXPECT_EQ(UsbVolumes.VolumeCount(), 0u);
  EXPECT_EQ(UsbVolumes.UsbCount(), 0u);
  EXPECT_FALSE(OpenFileByPath(UsbVolumes, u"fs0:\\x.cap", File::kRead));
}

TEST_F(UsbVolumesTest, NamesEveryVolumeByItsNumberInEveryList) {
  sim::Disk::Attach(sim::SataPath()).capacity = size_t{500} << 20;
  sim::Disk& optical = sim::Disk::Attach(PathOf({UsbNode(1), MakeNode(CDROM_DEVICE_PATH{})}));
  sim::Disk& hubbed = sim::Disk::Attach(PathOf({UsbNode(2), UsbNode(3)}));
  hubbed.capacity = size_t{7629} << 20;
  sim::Disk& labelled = sim::Disk::Attach(sim::UsbPath(4));
  labelled.label = u"A LABEL OF 20 CHARS.";
  ASSERT_EQ(RefreshUsbVolumeList(), EFI_SUCCESS);

  EXPECT_THAT(UsbVolumes.isUsb, ElementsAre(false, false, true, true));
  EXPECT_THAT(UsbVolumes.volumeSizeNames,
              ElementsAre(u"fs0:\\ [500 MB]", u"fs1:\\ [64 MB]", u"fs2:\\ [USB 7629 MB]", u"fs3:\\"));
  EXPECT_THAT(UsbVolumes.usbToVolume, ElementsAre(2, 3));
  EXPECT_THAT(UsbVolumes.usbNames, ElementsAre(u"fs2:\\", u"fs3:\\"));
  EXPECT_EQ(optical.OpenFileCount(), 0u);

  EXPECT_EQ(FreeUsbVolumeList(), EFI_SUCCESS);
  EXPECT_EQ(UsbVolumes.VolumeCount(), 0u);
}

// A volume smaller than a megabyte, such as the one that holds a loader handed to the machine, is not "0 MB": below a
// megabyte the size is in whole kilobytes, as above it in whole megabytes, and at least 1 KB when it holds anything.
TEST_F(UsbVolumesTest, NamesAVolumeUnderAMegabyteByItsKilobytes) {
  const struct {
    size_t bytes;
    std::u16string_view name;
  } cases[] = {
      {0, u"fs0:\\ [USB 0 KB]"},
      {1, u"fs1:\\ [USB 1 KB]"},
      {size_t{600} << 10, u"fs2:\\ [USB 600 KB]"},
      {(size_t{1} << 20) - 1, u"fs3:\\ [USB 1023 KB]"},
      {size_t{1} << 20, u"fs4:\\ [USB 1 MB]"},
      {(size_t{2} << 20) - 1, u"fs5:\\ [USB 1 MB]"},
  };
  for (size_t row = 0; row < std::size(cases); ++row)
    sim::Disk::Attach(sim::UsbPath(static_cast<uint8_t>(row + 1))).capacity = cases[row].bytes;
  ASSERT_EQ(RefreshUsbVolumeList(), EFI_SUCCESS);
  ASSERT_EQ(UsbVolumes.volumeSizeNames.size(), std::size(cases));
  for (size_t row = 0; row < std::size(cases); ++row)
    EXPECT_EQ(Narrow(UsbVolumes.volumeSizeNames[row]), Narrow(cases[row].name)) << cases[row].bytes;
}

TEST_F(UsbVolumesTest, SplitsVolumeNumbersOutOfPaths) {
  const struct {
    std::u16string_view path;
    uint64_t volume;
  } cases[] = {{u"fs12:\\x", 12}, {u"fs0:", 0},  {u"ffss 7:\\", 7},
               {u"fs3x:\\", 3},   {u"fs:\\", 0}, {u"fs99999999999999999999:\\", UINT64_MAX}};
  for (const auto& [path, volume] : cases) {
    EXPECT_EQ(SplitVolumePath(path), volume) << Narrow(path);
  }
}

TEST_F(UsbVolumesTest, ReadsAndWritesWholeFiles) {
  sim::Disk& disk = sim::Disk::Attach(sim::UsbPath());
  disk.Put(u"\\BIOS\\OLD.CAP", Bytes(1000, 7));
  ASSERT_EQ(RefreshUsbVolumeList(), EFI_SUCCESS);
  EXPECT_FALSE(OpenFileByPath(UsbVolumes, u"fs3:\\BIOS\\OLD.CAP", File::kRead));
  EXPECT_FALSE(OpenFileByPath(UsbVolumes, u"fs0:", File::kRead));

  Bytes read;
  EXPECT_EQ(ReadWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\BIOS\\OLD.CAP", File::kRead), read, 1 << 20), 1000u);
  EXPECT_EQ(read, Bytes(1000, 7));
  EXPECT_EQ(ReadWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\BIOS\\OLD.CAP", File::kRead), read, 999), 0u);
  // Nor when memory cannot hold it; what was read before stays.
  sim::LimitLargestAllocation(500);
  EXPECT_EQ(ReadWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\BIOS\\OLD.CAP", File::kRead), read, 1 << 20), 0u);
  EXPECT_EQ(read, Bytes(1000, 7));
  sim::LimitLargestAllocation(SIZE_MAX);

  // A shorter file over a longer one leaves nothing of the old one's tail.
  const Bytes shorter(10, 1);
  EXPECT_EQ(WriteWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\BIOS\\OLD.CAP", File::kCreate), shorter), 10u);
  EXPECT_EQ(disk.Get(u"\\BIOS\\OLD.CAP"), shorter);
  EXPECT_EQ(WriteWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\NEW.BIN", File::kCreate), {}), 0u);

  // A name longer than the usual information buffer.
  const std::u16string longName(200, u'n');
  disk.Put(u"\\" + longName, Bytes(3, 3));
  EXPECT_EQ(ReadWholeFile(OpenFileByPath(UsbVolumes, u"fs0:\\" + longName, File::kRead), read, 100), 3u);
}

TEST_F(UsbVolumesTest, ListsFoldersAndImagesWithCaseSensitiveExtensions) {
  sim::Disk& disk = sim::Disk::Attach(sim::UsbPath());
  // Names differ by more than case, because the disk ignores it.
  disk.Put(u"\\FW.CAP", Bytes(9437184, 0));
  for (const char16_t* name : {u"\\new.cap", u"\\old.Cap", u"\\notes.txt", u"\\A.cap.bak"}) disk.Put(name, {});
  disk.MakeFolder(u"\\Images");
  disk.Put(u"\\Images\\X.CAP", Bytes(5, 0));
  ASSERT_EQ(RefreshUsbVolumeList(), EFI_SUCCESS);

  const auto names = [](const std::vector<DirectoryEntry>& entries) {
    std::vector<std::u16string> result;
    for (const DirectoryEntry& entry : entries) result.push_back(entry.name + (entry.isDirectory ? u"/" : u""));
    return result;
  };
  const auto root = ListDirectory(UsbVolumes, u"fs0:\\", kImages);
  ASSERT_TRUE(root);
  EXPECT_THAT(names(*root), testing::UnorderedElementsAre(u"FW.CAP", u"new.cap", u"A.cap.bak", u"Images/"));
  EXPECT_EQ((*root)[0].size, 9437184u);

  const auto folder = ListDirectory(UsbVolumes, u"fs0:\\Images\\", kImages);
  ASSERT_TRUE(folder);
  EXPECT_THAT(names(*folder), testing::UnorderedElementsAre(u"../", u"X.CAP"));
  EXPECT_EQ(ListDirectory(UsbVolumes, u"fs0:\\Missing\\", kImages), std::nullopt);

  // A file system that calls an entry read when it did not fit is asked again with room for it.
  disk.folderReadsOverstate = true;
  const auto again = ListDirectory(UsbVolumes, u"fs0:\\", kImages);
  ASSERT_TRUE(again);
  EXPECT_EQ(names(*again), names(*root));
}

}  // namespace
