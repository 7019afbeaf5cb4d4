/*
 * Decodes the scan of a parsed JPEG tile by tile into an opaque bitmap. One BitReader supplies all
 * the bits, and three Components take turns with it, so blocks must be decoded in exactly the
 * order in which the stream holds them. Each Component turns Huffman symbols into coefficients and
 * those into samples, and the Tile joins luminance and colour into pixels. Errors are not returned
 * by the single steps: the reader remembers them, and Decode checks once per tile and gives up the
 * whole picture.
 */
#include "gfx/codecs/jpeg.h"

#include <algorithm>
#include <array>

#include "gfx/codecs/jpeg_segments.h"

namespace gfx {
namespace jpeg {
namespace {

using Block = std::array<int16_t, kBlockSize>;

// For each place in a block, its index in the stream.
// clang-format off
constexpr std::array<uint8_t, kBlockSize> kZigzag = {
     0,  1,  5,  6, 14, 15, 27, 28,
     2,  4,  7, 13, 16, 26, 29, 42,
     3,  8, 12, 17, 25, 30, 41, 43,
     9, 11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54,
    20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61,
    35, 36, 48, 49, 57, 58, 62, 63};
// clang-format on

constexpr int kFractionBits = 14;

// Any fault, the end of the data included, is remembered; from then on all bits are 0.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

  // Bits come from the highest of each byte down. Bytes are fetched only when needed, so data_
  // always starts right after the byte in use.
  int32_t Bit() {
    if (bitsLeft_ == 0) {
      byte_ = NextByte();
      bitsLeft_ = 8;
    }
    return (byte_ >> --bitsLeft_) & 1;
  }

  // Codes of one length are consecutive numbers, so counts per length are enough to find a symbol.
  // With counts 0, 2, 1 the codes are 00, 01 and 100. Reading 100 gives rank 1, then 2, less the
  // two codes of length 2 is 0, then rank 0 of length 3, which is symbols[2].
  uint8_t Symbol(const HuffmanCodeList& codes) {
    int32_t rank = 0;  // among the codes of the length read so far
    size_t shorterCodes = 0;
    for (const uint8_t count : codes.countByLength) {
      rank = rank << 1 | Bit();
      if (rank < count) return codes.symbols[shorterCodes + rank];
      rank -= count;
      shorterCodes += count;
    }
    // No code matches, even at the greatest length.
    Fail();
    return 0;
  }

  // The symbol's low half says how many bits the value has.
  int16_t Value(uint8_t symbol) {
    const int size = symbol & 0x0F;
    int32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 1 | Bit();
    // A leading 0 bit marks a negative value. With 3 bits, 101 is 5, while 010 is 2 - 7 = -5. A
    // size of 0 reads no bits and means 0.
    if (size != 0 && (value >> (size - 1)) == 0) value -= (1 << size) - 1;
    return static_cast<int16_t>(value);
  }

  // To be called between tiles. The unread bits of the last byte are padding before the marker and
  // are dropped; without a marker nothing changes.
  bool TakeRestartMarker() {
    if (data_.size() < 2 || data_[0] != kMarkerPrefix || data_[1] < kFirstRestart || data_[1] > kLastRestart) {
      return false;
    }
    data_ = data_.subspan(2);
    bitsLeft_ = 0;
    return true;
  }

 private:
  // Returns 0 after any failure, so decoding can run on to the next check without reading past the
  // data.
  uint8_t TakeByte() {
    if (data_.empty()) Fail();
    if (!ok_) return 0;
    const uint8_t byte = data_.front();
    data_ = data_.subspan(1);
    return byte;
  }

  // A prefix byte in the data is followed by a stuffed byte, which is dropped. Any other marker is
  // skipped and the byte after it is used, except that the end of the image counts as a failure.
  uint8_t NextByte() {
    const uint8_t byte = TakeByte();
    if (byte != kMarkerPrefix) return byte;
    const uint8_t marker = TakeByte();
    if (marker == kEndOfImage) Fail();
    return marker == kStuffedByte ? byte : TakeByte();
  }

  std::span<const uint8_t> data_;
  uint8_t byte_ = 0;
  int bitsLeft_ = 0;
  bool ok_ = true;
};

// One dimension of the transform. The arithmetic is wide enough for any input; only the results wrap.
void InverseDct8x8(int16_t* values, size_t stride) {
  constexpr int64_t kCos4 = 11585;                // cos(4 pi / 16)
  constexpr int64_t kSec2 = 8867, kSec6 = 21407;  // 1 / (2 cos(n pi / 16))
  constexpr int64_t kSec1 = 8352, kSec3 = 9852, kSec5 = 14745, kSec7 = 41990;
  // Factors carry 14 fraction bits: 11585 / 16384 is about 0.7071.
  const auto times = [](int64_t value, int64_t factor) { return (value * factor) >> kFractionBits; };
  const auto x = [=](size_t i) -> int64_t { return values[i * stride]; };

  // The even inputs give the part that is the same in both halves of the output, and the odd
  // inputs below give the part that changes sign.
  const int64_t a = times(x(0), kCos4), b = times(x(4), kCos4);
  const int64_t m = times(x(2) + x(6), kCos4);
  const int64_t o = times(x(2) + m, kSec2), k = times(x(2) - m, kSec6);
  const int64_t even[] = {a + b + o, a - b + k, a - b - k, a + b - o};

  const int64_t g = times(x(3) + x(5), kCos4), e = times(x(1) + x(3) + x(5) + x(7), kCos4);
  const int64_t f = times(x(1) + x(3) + e, kSec2), h = times(x(1) + x(3) - e, kSec6);
  const int64_t odd[] = {times(x(1) + g + f, kSec1), times(x(1) - g + h, kSec3), times(x(1) - g - h, kSec5),
                         times(x(1) + g - f, kSec7)};

  // All inputs have been read by now, so the results may overwrite them. Outputs i and 7 - i are
  // the sum and the difference of the same pair, halved. A lone first coefficient of 800 becomes
  // 282 after the rows and 99 after the columns, about an eighth.
  for (size_t i = 0; i < kBlockSide / 2; ++i) {
    values[i * stride] = static_cast<int16_t>((even[i] + odd[i]) >> 1);
    values[(kBlockSide - 1 - i) * stride] = static_cast<int16_t>((even[i] - odd[i]) >> 1);
  }
}

// The colour parts are centred on 0, while y already runs from 0. With y 100, cb 0 and cr 100, red
// is 100 + 142 = 242, green 100 - 72 = 28 and blue 100. The clamp is needed because sums can leave
// the range of a byte.
Color YCbCrToRgb(int64_t y, int64_t cb, int64_t cr) {
  const auto channel = [y](int64_t chroma) {
    return static_cast<uint32_t>(std::clamp<int64_t>(y + (chroma >> kFractionBits), 0, 255));
  };
  return Rgb(channel(23400 * cr), channel(-5638 * cb - 11700 * cr), channel(28190 * cb + ((5638 * cb) >> 3)));
}

// Decodes the blocks of one component. The first coefficient of a block is stored as the
// difference from the block before, so the predictor carries over until a restart. The tables are
// held by reference and must outlive it.
class Component {
 public:
  explicit Component(const ComponentTables& tables) : tables_(tables) {}

  void Restart() { predictor_ = 0; }

  // The samples are centred on 0.
  void DecodeBlock(BitReader& bits, Block& samples) {
    // Starts at zero because the stream names only some coefficients and leaves out the rest.
    Block coefficients = {};
    predictor_ = static_cast<int16_t>(predictor_ + bits.Value(bits.Symbol(tables_.dc)));
    coefficients[0] = predictor_;
    for (size_t k = 1; k < kBlockSize; ++k) {
      const uint8_t symbol = bits.Symbol(tables_.ac);
      if (symbol == 0) break;  // the end of the block
      // The high half of the symbol is the number of zeros to skip: at k = 1, symbol 0x23 moves to
      // 3 and reads a 3-bit value there. Symbol 0xF0 skips 15 and stores a 0, which makes 16
      // zeros.
      k += symbol >> 4;
      // A run past the end of the block would write outside the array. The samples keep their old
      // contents, but Decode drops the picture before they are used.
      if (k >= kBlockSize) return bits.Fail();
      coefficients[k] = bits.Value(symbol);
    }
    for (size_t i = 0; i < kBlockSize; ++i) {
      // Coefficients and quantisers are both in stream order, so one index serves both: place 2 of
      // the block takes entry 5.
      samples[i] = static_cast<int16_t>(coefficients[kZigzag[i]] * tables_.quantisers[kZigzag[i]]);
    }
    for (size_t row = 0; row < kBlockSide; ++row) InverseDct8x8(&samples[row * kBlockSide], 1);
    for (size_t column = 0; column < kBlockSide; ++column) InverseDct8x8(&samples[column], kBlockSide);
  }

 private:
  const ComponentTables& tables_;
  int16_t predictor_ = 0;
};

// One or four blocks of luminance, and the two blocks of colour that go with them.
struct Tile {
  std::array<Block, 4> y = {};
  Block cb = {};
  Block cr = {};

  // `area` is the tile cut to the picture, so tiles that overhang the right or bottom edge store
  // only their inner pixels. It starts at the tile's own corner, which lets rows and columns count
  // from 0.
  void Store(Bitmap& bitmap, const Rect& area, bool subsampled) const {
    constexpr int kLuminanceOffset = 128;
    const size_t shift = subsampled ? 1 : 0;
    for (size_t row = 0; row < size_t(area.Height()); ++row) {
      Pixel* pixels = bitmap.Row(area.top + static_cast<int32_t>(row)) + area.left;
      for (size_t column = 0; column < size_t(area.Width()); ++column) {
        // The four blocks lie two by two. Row 9, column 3 is in block 1 * 2 + 0 = 2, at place 1 *
        // 8 + 3 = 11; when subsampled, its colour is at (9 >> 1) * 8 + 1 = 33, shared by a square
        // of four pixels.
        const Block& quadrant = y[row / kBlockSide * 2 + column / kBlockSide];
        const size_t chroma = (row >> shift) * kBlockSide + (column >> shift);
        pixels[column] = YCbCrToRgb(quadrant[row % kBlockSide * kBlockSide + column % kBlockSide] + kLuminanceOffset,
                                    cb[chroma], cr[chroma]);
      }
    }
  }
};

std::optional<Bitmap> Decode(const std::optional<Picture>& picture) {
  if (!picture) return std::nullopt;
  auto bitmap = Bitmap::Create(picture->width, picture->height, kBlack);
  if (!bitmap) return std::nullopt;

  BitReader bits(picture->scan);
  Component y(picture->luminance), cb(picture->chrominance), cr(picture->chrominance);
  Tile tile;
  // A subsampled tile is 16 pixels square with four luminance blocks; otherwise it is 8 square
  // with one.
  const auto luminance = std::span(tile.y).first(picture->subsampled ? 4 : 1);
  const int32_t side = picture->subsampled ? 2 * kBlockSide : kBlockSide;
  size_t tiles = 0;
  for (int32_t top = 0; top < picture->height; top += side) {
    for (int32_t left = 0; left < picture->width; left += side) {
      for (Block& block : luminance) y.DecodeBlock(bits, block);
      cb.DecodeBlock(bits, tile.cb);
      cr.DecodeBlock(bits, tile.cr);
      // Checked before Store, so samples from a failed read never reach the bitmap.
      if (!bits.Ok()) return std::nullopt;
      tile.Store(*bitmap, Rect::FromSize(left, top, side, side).Intersected(bitmap->Bounds()), picture->subsampled);

      // Tiles are counted only if the picture has an interval: with 4, a marker is looked for
      // after tiles 4, 8 and so on. The predictors go back to 0 only when the marker is really
      // there.
      if (picture->restartInterval != 0 && ++tiles % picture->restartInterval == 0 && bits.TakeRestartMarker()) {
        for (Component* component : {&y, &cb, &cr}) component->Restart();
      }
    }
  }
  return bitmap;
}

}  // namespace
}  // namespace jpeg

// The two entry points differ only in the parser they use; when it yields nothing, Decode passes
// that on.
std::optional<Bitmap> DecodeJpegToBlt(std::span<const uint8_t> file) {
  return jpeg::Decode(jpeg::ParseJpegSegmentsForLogo(file));
}

std::optional<Bitmap> DecodeJpegToRgb(std::span<const uint8_t> file) {
  return jpeg::Decode(jpeg::ParseJpegSegments(file));
}

}  // namespace gfx
