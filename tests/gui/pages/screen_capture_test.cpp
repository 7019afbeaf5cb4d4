/*
 * Checks the BMP image built from a captured frame, field by field at the offsets in the file, and
 * the file name built from a time. Each case makes its own input, so no screen or drive takes
 * part.
 */
#include "gui/pages/screen_capture_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  // Copied out because offsets such as 2 and 10 are not aligned for a uint32_t; the caller keeps
  // the offset plus the size within the bytes.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(ScreenCapture, TheFileIsA32BitPictureFromTheBottomUp) {
  // Two rows of three pixels.
  const CapturedFrame frame{3, 2, {0x11, 0x12, 0x13, 0x21, 0x22, 0x23}};
  const std::vector<uint8_t> file = BuildBmpImage(frame);
  ASSERT_EQ(file.size(), 54u + 24u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(At<uint32_t>(file, 2), 78u);
  EXPECT_EQ(At<uint32_t>(file, 10), 54u);
  EXPECT_EQ(At<uint32_t>(file, 14), 40u);
  EXPECT_EQ(At<int32_t>(file, 18), 3);
  EXPECT_EQ(At<int32_t>(file, 22), 2);
  EXPECT_EQ(At<uint16_t>(file, 26), 1);
  EXPECT_EQ(At<uint16_t>(file, 28), 32);
  EXPECT_EQ(At<uint32_t>(file, 34), 24u);
  // The second row is stored first. The first row follows 3 * 4 = 12 bytes later, and its third
  // pixel 8 bytes after that, at 20.
  EXPECT_EQ(At<uint32_t>(file, 54), 0x21u);
  EXPECT_EQ(At<uint32_t>(file, 54 + 12), 0x11u);
  EXPECT_EQ(At<uint32_t>(file, 54 + 20), 0x13u);
}

TEST(ScreenCapture, AFullScreenIsThreeMegabytesAndAFrameThatDoesNotAddUpIsNone) {
  const CapturedFrame screen{1024, 768, std::vector<uint32_t>(1024 * 768)};
  // 1024 * 768 * 4 = 3,145,728 bytes of pixels and 54 of headers.
  EXPECT_EQ(BuildBmpImage(screen).size(), 3'145'782u);
  EXPECT_TRUE(BuildBmpImage({1024, 768, std::vector<uint32_t>(10)}).empty());
}

TEST(ScreenCapture, TheNameIsTheDateAndTime) {
  EFI_TIME time{};
  time.Year = 2020;
  time.Month = 12;
  time.Day = 31;
  time.Hour = 23;
  time.Minute = 59;
  time.Second = 5;
  EXPECT_EQ(CaptureFileName(time), u"201231235905.BMP");
}

}  // namespace
