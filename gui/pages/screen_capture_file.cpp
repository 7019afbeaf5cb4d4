/*
 * Turns a copy of the screen into the bytes of a BMP file in memory, and a time into a file name.
 * Writing the file is left to the caller, who gets an empty image for an unusable frame.
 */
#include "gui/pages/screen_capture_file.h"

#include <cstring>

#include "platform/base/format.h"

namespace {

#pragma pack(push, 1)
// Packed, because padding after the two signature bytes would shift the fields that follow.
struct BmpHeader {
  char signature[2] = {'B', 'M'};
  uint32_t fileSize = 0;
  uint32_t reserved = 0;
  uint32_t pixelOffset = sizeof(BmpHeader);
  uint32_t infoSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: the last row comes first
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 32;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint8_t resolutionAndPalette[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(BmpHeader) == 54);

}  // namespace

CapturedFrame CapturedFrame::Of(const gfx::Bitmap& screen) {
  const auto pixels = screen.Pixels();
  return {screen.Width(), screen.Height(), {pixels.begin(), pixels.end()}};
}

std::u16string CaptureFileName(const EFI_TIME& time) {
  // A time of all zeros still gives a name, 000000000000.BMP, as -2000 % 100 is 0.
  return Format(u"%02d%02d%02d%02d%02d%02d.BMP", (time.Year - 2000) % 100, time.Month, time.Day, time.Hour, time.Minute,
                time.Second);
}

std::vector<uint8_t> BuildBmpImage(const CapturedFrame& frame) {
  // BMP rows must be multiples of four bytes, which four-byte pixels are without padding: 800 by
  // 600 gives rows of 3200 and a file of 1920054.
  const size_t rowBytes = static_cast<size_t>(frame.width) * sizeof(uint32_t);
  const size_t imageSize = rowBytes * static_cast<size_t>(frame.height);
  // The row copies below rely on width and height, so a frame whose pixel count disagrees ends
  // here.
  if (frame.pixels.size() * sizeof(uint32_t) != imageSize) return {};
  BmpHeader header;
  header.fileSize = static_cast<uint32_t>(sizeof(BmpHeader) + imageSize);
  header.width = frame.width;
  header.height = frame.height;
  header.imageSize = static_cast<uint32_t>(imageSize);

  std::vector<uint8_t> image(sizeof(BmpHeader) + imageSize);
  std::memcpy(image.data(), &header, sizeof(header));
  uint8_t* out = image.data() + sizeof(header);
  for (int32_t y = frame.height - 1; y >= 0; --y, out += rowBytes) {
    std::memcpy(out, frame.pixels.data() + static_cast<size_t>(y) * frame.width, rowBytes);
  }
  return image;
}
