/*
 * Checks a BMP header against the size of the file, then turns its rows into opaque pixels. All
 * sizes and offsets come from the file, so they are tested before the bitmap is created and before
 * any row is read. Pixels of 24 and 32 bits hold their colour directly; smaller ones are indexes
 * into a palette, whose place PaletteOffset works out.
 */
#include "gfx/codecs/bmp.h"

#include <cstring>

namespace gfx {
namespace {

// Packed because the 2-byte signature leaves the later fields off their natural alignment; the
// struct is copied straight from the file's bytes.
struct [[gnu::packed]] BmpHeader {
  char signature[2];
  uint32_t fileSize;
  uint32_t reserved;
  uint32_t pixelOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  uint32_t resolution[2];
  uint32_t colorsUsed;
  uint32_t colorsImportant;
};
static_assert(sizeof(BmpHeader) == 54);

constexpr size_t kPaletteEntrySize = 4;

Color ReadBgr(const uint8_t* bytes) { return Rgb(bytes[2], bytes[1], bytes[0]); }

// The colour table follows the information header, whose later versions are longer. Writers that leave the header's
// size out, or get it wrong, mean the first version.
size_t PaletteOffset(const BmpHeader& header) {
  // Added in 64 bits, so a huge size cannot wrap round. An infoSize of 124 puts the palette at 14
  // + 124 = 138, provided that the pixels start after that.
  const uint64_t afterInfo = offsetof(BmpHeader, infoSize) + uint64_t{header.infoSize};
  return afterInfo > sizeof header && afterInfo < header.pixelOffset ? afterInfo : sizeof header;
}

}  // namespace

std::optional<Bitmap> ConvertBmpToBlt(std::span<const uint8_t> file) {
  BmpHeader header;
  if (file.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, file.data(), sizeof header);
  const size_t depth = header.bitsPerPixel;
  if (header.signature[0] != 'B' || header.signature[1] != 'M' || header.compression != 0) return std::nullopt;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return std::nullopt;
  if (header.width <= 0 || header.height <= 0 || header.pixelOffset > file.size()) return std::nullopt;

  const auto pixels = file.subspan(header.pixelOffset);
  const size_t rowSize = (header.width * depth + 7) / 8;
  // Rows are padded to a multiple of 4 bytes: 10 pixels of 1 bit take 2 bytes and a stride of 4.
  const size_t stride = (rowSize + 3) & ~size_t{3};
  // The last row may lack its padding, so it is counted without it. Dividing avoids a product of
  // height and stride that might overflow.
  if (rowSize > pixels.size() || size_t(header.height - 1) > (pixels.size() - rowSize) / stride) return std::nullopt;

  auto bitmap = Bitmap::Create(header.width, header.height, kBlack);
  if (!bitmap) return std::nullopt;
  const auto palette = file.subspan(PaletteOffset(header));
  for (int32_t y = 0; y < header.height; ++y) {
    const uint8_t* source = &pixels[y * stride];
    // The file stores its bottom row first.
    Pixel* row = bitmap->Row(header.height - 1 - y);
    for (int32_t x = 0; x < header.width; ++x) {
      const size_t bit = x * depth;
      if (depth > 8) {
        row[x] = ReadBgr(source + bit / 8);
        continue;
      }
      // The leftmost pixel is in the highest bits. At 4 bits, pixel 3 starts at bit 12, so it is
      // the low half of byte 1, with a shift of 8 - 4 - 4 = 0.
      const size_t index = (source[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
      // The palette span runs to the end of the file, so this keeps the read within the file,
      // whatever number of colours the header states.
      if (index >= palette.size() / kPaletteEntrySize) return std::nullopt;
      row[x] = ReadBgr(&palette[index * kPaletteEntrySize]);
    }
  }
  return bitmap;
}

}  // namespace gfx
