#include <gmock/gmock.h>

#include "board/entries.h"
#include "board/flash_chip.h"
#include "board/launcher/flash_volume.h"
#include "platform/base/protocol.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "tests/firmware/flash_chip.h"
#include "tests/support/firmware_images.h"

namespace {

constexpr size_t kChipSize = size_t{1} << 20;
constexpr size_t kHalf = kChipSize / 2;

// The chip as the factory writes it: the same image in the main copy and in the recovery copy.
Bytes FactoryFlash(ByteView image) {
  Bytes flash = CopyOf(image);
  flash.resize(kHalf, 0xFF);
  Append(flash, image);
  flash.resize(kChipSize, 0xFF);
  return flash;
}

int progressCalls = 0;

class FlashDriver : public testing::Test {
 protected:
  FlashDriverProtocol& Start() {
    EXPECT_EQ(board::FlashDriverEntry(nullptr, gST), EFI_SUCCESS);
    return *LocateProtocol<FlashDriverProtocol>();
  }
  static uint32_t Run(FlashDriverProtocol& driver, bool flash, ByteView file, size_t size) {
    *driver.data->mode = kFlashModeUpdate;
    driver.data->imageSize = size;
    const auto operation = flash ? driver.Flash : driver.Check;
    return operation(
        file.data(), [] { ++progressCalls; }, kFlashWholeImage);
  }

  const bool poweredOn_ = (sim::PowerOn(), true);
  const Bytes oldImage_ = test::ImageWithDriver(Bytes(70000, 0x11));
  const Bytes old_ = FactoryFlash(oldImage_);
  sim::FlashChip& chip_ = sim::FlashChip::Attach(old_, kChipSize);
  const Bytes image_ = test::ImageWithDriver(Bytes(100000, 0x42));
};

TEST_F(FlashDriver, WritesTheImageAndErasesTheRestOfTheMainCopyWithProgress) {
  FlashDriverProtocol& driver = Start();
  EXPECT_EQ(std::string(driver.data->model), settings::kBoardModel);
  EXPECT_EQ(std::string(driver.data->versionMajor) + driver.data->versionMinor, settings::kFirmwareVersion);

  const Bytes capsule = test::Capsule(image_);
  ASSERT_EQ(Run(driver, false, capsule, capsule.size()), 0u);
  EXPECT_EQ(chip_.contents, old_);
  // The caller reads the counter before the write as its full scale: the main copy's eight chunks, twice.
  EXPECT_EQ(*driver.data->counter, 2u * 8);

  ASSERT_EQ(Run(driver, true, capsule, capsule.size()), 0u);
  Bytes expected = image_;
  expected.resize(kHalf, 0xFF);
  Append(expected, ByteView(old_).subspan(kHalf));
  EXPECT_EQ(chip_.contents, expected);
  EXPECT_EQ(*driver.data->counter, 0u);
  EXPECT_EQ(progressCalls, 2 * 8);
}

TEST_F(FlashDriver, RefusesWhatIsNotACompleteImageOfThisBoard) {
  FlashDriverProtocol& driver = Start();
  const Bytes capsule = test::Capsule(image_);
  const auto changed = [&](size_t offset, uint8_t value) {
    Bytes image = image_;
    image[offset] = value;
    return image;
  };
  const Bytes badChecksum = changed(50, image_[50] ^ 1);
  const Bytes badFileHeader = changed(80, image_[80] ^ 1);
  const Bytes badFileData = changed(50000, image_[50000] ^ 1);
  const Bytes pastTheLastFile = changed(image_.size() - 1, 0);
  const Bytes tooLarge = test::ImageWithDriver(Bytes(kHalf, 0));

  const struct {
    const char* name;
    Bytes file;
    size_t size;
  } cases[] = {
      {"truncated capsule", capsule, capsule.size() - 1},
      {"truncated volume", image_, image_.size() - 4096},
      {"volume checksum", badChecksum, badChecksum.size()},
      {"file header checksum", badFileHeader, badFileHeader.size()},
      {"file data checksum", badFileData, badFileData.size()},
      {"written after the last file", pastTheLastFile, pastTheLastFile.size()},
      {"larger than the main copy", tooLarge, tooLarge.size()},
      {"no size given", capsule, 0},
  };
  for (const auto& [name, file, size] : cases) {
    EXPECT_NE(Run(driver, true, file, size), 0u) << name;
    EXPECT_STRNE(driver.data->message, "") << name;
  }
  *driver.data->mode = 0;
  EXPECT_NE(driver.Check(capsule.data(), nullptr, kFlashWholeImage), 0u);
  EXPECT_EQ(chip_.contents, old_);
}

TEST_F(FlashDriver, TakesNestedVolumesOnlyInALayoutThatTheBoardStarts) {
  FlashDriverProtocol& driver = Start();
  const auto stored = [](ByteView section) {
    return test::CompressionSection(0, static_cast<uint32_t>(section.size()), section);
  };
  const auto lzma = [](ByteView section) {
    return test::CompressionSection(2, static_cast<uint32_t>(section.size()), section);
  };
  const Bytes plainNesting = test::NestedVolume(image_);
  const Bytes storedNesting = test::NestedVolume(test::NestedVolume(image_, stored), stored);
  EXPECT_EQ(Run(driver, false, plainNesting, plainNesting.size()), 0u);
  EXPECT_EQ(Run(driver, false, storedNesting, storedNesting.size()), 0u);

  const Bytes compressed = test::NestedVolume(test::NestedVolume(image_, lzma), stored);
  EXPECT_EQ(Run(driver, true, compressed, compressed.size()), 1u);
  EXPECT_STREQ(driver.data->message, "This board cannot start the image's volumes.");
  EXPECT_EQ(chip_.contents, old_);
}

TEST_F(FlashDriver, RefusesAnImageForAnotherBoard) {
  static BoardIdentityProtocol otherBoard{"ANOTHER BOARD"};
  InstallProtocol(&otherBoard);
  FlashDriverProtocol& driver = Start();
  EXPECT_EQ(Run(driver, true, image_, image_.size()), 2u);
  EXPECT_STREQ(driver.data->message, "The image is for another board.");
  EXPECT_EQ(chip_.contents, old_);
}

TEST_F(FlashDriver, SaysWhenTheChipDoesNotTakeTheImage) {
  FlashDriverProtocol& driver = Start();
  chip_.failWrites = true;
  EXPECT_NE(Run(driver, true, image_, image_.size()), 0u);
  EXPECT_STREQ(driver.data->message, "Writing the flash chip failed.");
}

// Wherever the power goes during a write, the main copy holds no volume that the launcher would start, and the
// recovery copy is as the factory wrote it. Started from there, the update is made again.
TEST_F(FlashDriver, APowerCutAnywhereLeavesTheRecoveryCopyToStartFrom) {
  FlashDriverProtocol& driver = Start();
  EFI_BLOCK_IO_PROTOCOL& chip = *HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(chip_.Handle());
  const board::FlashLayout layout = board::LayoutOf(*chip.Media);
  // What the launcher would start from the region, or nothing.
  const auto read = [&](board::FlashRegion region) {
    const board::VolumeRead read = board::ReadWholeVolume(chip, region);
    Bytes volume = CopyOf(read.volume);
    if (!volume.empty())
      gBS->FreePages(reinterpret_cast<uintptr_t>(read.volume.data()),
                     AlignUp(volume.size(), EFI_PAGE_SIZE) / EFI_PAGE_SIZE);
    return volume;
  };
  ASSERT_TRUE(read(layout.main) == oldImage_);

  // The first block is erased, every block of the main copy written in chunks of 128, and then the first block again.
  // The cuts come after the erase, within and after the first chunk, before the last write, and at blocks between.
  constexpr size_t kBlocksOfAWrite = 1 + kHalf / 512 + 1;
  std::vector<size_t> cuts = {1, 2, 129, kBlocksOfAWrite - 1};
  for (size_t cut = 3; cut < kBlocksOfAWrite; cut += 61) cuts.push_back(cut);
  for (const size_t cut : cuts) {
    chip_.contents = old_;
    chip_.blocksWritten = 0;
    chip_.powerCutAfterBlocks = cut;
    EXPECT_NE(Run(driver, true, image_, image_.size()), 0u) << cut;
    EXPECT_TRUE(read(layout.main).empty()) << cut;
    EXPECT_TRUE(read(layout.recovery) == oldImage_) << cut;
  }

  chip_.powerCutAfterBlocks.reset();
  ASSERT_EQ(Run(driver, true, image_, image_.size()), 0u);
  EXPECT_TRUE(read(layout.main) == image_);
  EXPECT_TRUE(read(layout.recovery) == oldImage_);
}

}  // namespace
