#include <gmock/gmock.h>

#include "board/entries.h"
#include "platform/base/protocol.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "tests/firmware/flash_chip.h"
#include "tests/support/firmware_images.h"

namespace {

constexpr size_t kChipSize = size_t{1} << 20;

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
  const Bytes old_ = Bytes(kChipSize, 0x11);
  sim::FlashChip& chip_ = sim::FlashChip::Attach(old_, kChipSize);
  const Bytes image_ = test::ImageWithDriver(Bytes(100000, 0x42));
};

TEST_F(FlashDriver, WritesTheImageAndErasesTheRestWithProgress) {
  FlashDriverProtocol& driver = Start();
  EXPECT_EQ(std::string(driver.data->model), settings::kBoardModel);
  EXPECT_EQ(std::string(driver.data->versionMajor) + driver.data->versionMinor, settings::kFirmwareVersion);

  const Bytes capsule = test::Capsule(image_);
  ASSERT_EQ(Run(driver, false, capsule, capsule.size()), 0u);
  EXPECT_EQ(chip_.contents, old_);
  // The caller reads the counter before the write as its full scale.
  EXPECT_EQ(*driver.data->counter, 2u * 16);

  ASSERT_EQ(Run(driver, true, capsule, capsule.size()), 0u);
  Bytes expected = image_;
  expected.resize(kChipSize, 0xFF);
  EXPECT_EQ(chip_.contents, expected);
  EXPECT_EQ(*driver.data->counter, 0u);
  EXPECT_EQ(progressCalls, 2 * 16);
}

TEST_F(FlashDriver, RefusesWhatIsNotACompleteImageOfThisBoard) {
  FlashDriverProtocol& driver = Start();
  const Bytes capsule = test::Capsule(image_);
  Bytes badChecksum = image_;
  badChecksum[50] ^= 1;
  const Bytes tooLarge = test::ImageWithDriver(Bytes(kChipSize, 0));

  const struct {
    const char* name;
    Bytes file;
    size_t size;
  } cases[] = {
      {"truncated capsule", capsule, capsule.size() - 1},
      {"truncated volume", image_, image_.size() - 4096},
      {"volume checksum", badChecksum, badChecksum.size()},
      {"larger than the chip", tooLarge, tooLarge.size()},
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

}  // namespace
