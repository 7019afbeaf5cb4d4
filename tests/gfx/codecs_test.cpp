// The sample pictures, which also seed the fuzzer, were written by other programs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gfx/codecs/bmp.h"
#include "gfx/codecs/image_decoder.h"
#include "gfx/codecs/jpeg.h"
#include "platform/base/byte_writer.h"
#include "tests/firmware/volume.h"

namespace gfx {
namespace {

using testing::Each;
using testing::ElementsAre;

Bytes Sample(const std::string& name) {
  return sim::ReadHostFile(BRIX_SOURCE_DIR "/tests/fuzz/corpus/picture/" + name);
}

// A refused picture gives an empty list, which Each would accept, so tests that use Each must also
// check that there are pixels.
std::vector<Pixel> PixelsOf(const std::optional<Bitmap>& bitmap) {
  return bitmap ? std::vector(bitmap->Pixels().begin(), bitmap->Pixels().end()) : std::vector<Pixel>();
}

// The byte after a segment's length.
Bytes::iterator SegmentBody(Bytes& jpeg, uint8_t marker) {
  // Skips the two marker bytes and the two of the length; the marker must occur in the file.
  return std::ranges::search(jpeg, Bytes{0xFF, marker}).begin() + 4;
}

TEST(Codecs, DecodeWhatOtherProgramsWrote) {
  const struct {
    const char* name;
    ImageDecoder decode;
    // Largest error allowed in a channel: none for the lossless pictures, some for the palette,
    // most for the JPEG files.
    int tolerance;
  } cases[] = {{"ramp.png", DecodeImage, 0},      {"ramp-24.bmp", DecodeImage, 0},
               {"ramp-32.bmp", DecodeImage, 0},   {"ramp-8.bmp", DecodeImage, 9},
               {"ramp-444.jpg", DecodeImage, 14}, {"ramp-444-restarts.jpg", DecodeJpegToBlt, 14},
               {"ramp-420.jpg", DecodeImage, 20}, {"ramp-420.jpg", DecodeJpegToBlt, 20}};
  for (const auto& [name, decode, tolerance] : cases) {
    SCOPED_TRACE(name);
    const auto bitmap = decode(Sample(name));
    ASSERT_TRUE(bitmap && bitmap->IsOpaque());
    ASSERT_EQ(bitmap->Bounds(), (Rect{0, 0, 21, 19}));
    int worst = 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
      for (int x = 0; x < bitmap->Width(); ++x) {
        const Pixel pixel = bitmap->Row(y)[x];
        // Pixel (x, y) should have red 40 + 8x, green 30 + 9y and blue 200 - 4x - 3y, so the last,
        // (20, 18), is (200, 192, 66). Signed differences count errors both ways.
        worst =
            std::max({worst, std::abs(int(RedOf(pixel)) - (40 + 8 * x)), std::abs(int(GreenOf(pixel)) - (30 + 9 * y)),
                      std::abs(int(BlueOf(pixel)) - (200 - 4 * x - 3 * y))});
      }
    }
    EXPECT_LE(worst, tolerance);
  }
}

TEST(Codecs, PngAlphaIsPremultiplied) {
  const auto bitmap = DecodeImage(Sample("translucent.png"));
  ASSERT_TRUE(bitmap);
  EXPECT_FALSE(bitmap->IsOpaque());
  // Full red at alpha 0x80, already scaled by it; unscaled it would be 0x80FF0000.
  EXPECT_THAT(PixelsOf(bitmap), Each(0x80800000));
}

TEST(Codecs, EveryTruncationIsRefused) {
  for (const char* name : {"ramp-24.bmp", "ramp-8.bmp", "ramp-420.jpg", "ramp.png"}) {
    const Bytes file = Sample(name);
    // The last bytes are padding or an end mark, which not every decoder needs.
    for (size_t size = 0; size + 20 < file.size(); ++size) {
      // An exact copy, so that a read past the cut leaves the allocation.
      const Bytes cut(file.begin(), file.begin() + size);
      EXPECT_FALSE(DecodeImage(cut) || DecodeJpegToBlt(cut)) << name << " cut to " << size;
    }
  }
}

// Builds a BMP from a 54-byte header, 30 bytes of fields and 24 zeros, then the palette and the
// rows. Three palette entries put the pixel data at 66. The caller pads the rows to four bytes and
// gives the bottom row first.
Bytes Bmp(int32_t width, int32_t height, uint16_t depth, const std::vector<uint32_t>& palette, const Bytes& rows) {
  ByteWriter file;
  file.U8('B').U8('M').U64(0).U32(54 + 4 * palette.size()).U32(40).U32(width).U32(height).U16(1).U16(depth);
  return file.Bytes(Bytes(24)).Bytes(ElementBytes(palette)).Bytes(rows).Take();
}

TEST(Bmp, UnpacksPixelsSmallerThanAByte) {
  // The bottom row is stored first: 0x01, 0x2F holds indexes 0, 1, 2 and a spare F that lies
  // outside the palette and must be ignored. The expected list starts with the top row, 2, 2, 0.
  EXPECT_THAT(PixelsOf(ConvertBmpToBlt(Bmp(3, 2, 4, {1, 2, 3}, {0x01, 0x2F, 0, 0, 0x22, 0x0F, 0, 0}))),
              ElementsAre(Rgb(0, 0, 3), Rgb(0, 0, 3), Rgb(0, 0, 1), Rgb(0, 0, 1), Rgb(0, 0, 2), Rgb(0, 0, 3)));
  const auto stripes = PixelsOf(ConvertBmpToBlt(Sample("stripes-1.bmp")));
  ASSERT_EQ(stripes.size(), 30u);
  // Ten pixels to a row: white where x + y is a multiple of 3.
  for (size_t i = 0; i < stripes.size(); ++i) EXPECT_EQ(stripes[i], (i % 10 + i / 10) % 3 == 0 ? kWhite : kBlack) << i;
}

TEST(Bmp, RefusesWhatItCannotShow) {
  // Enough data for a single pixel, so the small files fail for their dimensions, depth or
  // palette: the last one's index 255 lies outside its one entry.
  const Bytes rows(16, 0xFF);
  for (const Bytes& file : {Bmp(0, 1, 24, {}, rows), Bmp(1, 0, 24, {}, rows), Bmp(1, -1, 24, {}, rows),
                            Bmp(1, 1, 16, {}, rows), Bmp(32768, 32768, 1, {}, rows), Bmp(1, 1, 8, {7}, rows)}) {
    EXPECT_FALSE(ConvertBmpToBlt(file));
  }
}

TEST(Jpeg, FlatGreyComesOutOneLowerAtItsExactSize) {
  for (const char* name : {"grey.jpg", "grey-restarts.jpg"}) {
    const auto pixels = PixelsOf(DecodeJpegToBlt(Sample(name)));
    // Neither side is a multiple of 8, so leftover block padding would show here. The count also
    // keeps an empty list from passing Each.
    EXPECT_EQ(pixels.size(), 100u * 60);
    EXPECT_THAT(pixels, Each(Rgb(191, 191, 191))) << name;
  }
}

TEST(Jpeg, EachVariantHasItsOwnRules) {
  const auto with = [](const std::function<void(Bytes&)>& change) {
    Bytes file = Sample("ramp-420.jpg");
    change(file);
    return file;
  };
  const auto withSegment = [&](const Bytes& segment) {
    return with([&](Bytes& file) { file.insert(file.begin() + 2, segment.begin(), segment.end()); });
  };
  // The thumbnail segment's length of 8 counts itself, so the six bytes after it, which look like
  // markers, must be skipped. In the last two rows, sixteen counts of 255 promise 4080 codes, and
  // both dimensions become 65535.
  const struct {
    const char* what;
    Bytes file;
    // Whether DecodeJpegToBlt takes the file; gui says the same of DecodeJpegToRgb.
    bool logo;
    bool gui;
  } cases[] = {
      {"restart intervals", Sample("grey-restarts.jpg"), true, false},
      {"no JFIF segment", with([](Bytes& file) { *SegmentBody(file, 0xE0) = 'X'; }), true, false},
      {"no end marker", with([](Bytes& file) { file.resize(file.size() - 2); }), true, false},
      {"unknown segment", withSegment({0xFF, 0xDC, 0, 2}), false, true},
      {"markers inside a thumbnail", withSegment({0xFF, 0xE1, 0, 8, 0xFF, 0xDD, 0xFF, 0xC4, 0xFF, 0xD9}), true, true},
      {"progressive", Sample("ramp-progressive.jpg"), false, false},
      {"4:2:2", Sample("ramp-422.jpg"), false, false},
      {"a table left unset", with([](Bytes& file) { *SegmentBody(file, 0xDB) = 2; }), false, false},
      {"too many codes", with([](Bytes& file) { std::fill_n(SegmentBody(file, 0xC4) + 1, 16, 255); }), false, false},
      {"huge", with([](Bytes& file) { std::fill_n(SegmentBody(file, 0xC0) + 1, 4, 255); }), false, false},
  };
  for (const auto& [what, file, logo, gui] : cases) {
    EXPECT_EQ(DecodeJpegToBlt(file).has_value(), logo) << what;
    EXPECT_EQ(DecodeJpegToRgb(file).has_value(), gui) << what;
  }
}

}  // namespace
}  // namespace gfx
