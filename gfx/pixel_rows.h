// The inner loops, which see every pixel of every frame: integers only, and no work for what is clear or opaque.
#pragma once

#include <cstdint>
#include <cstring>

#include "gfx/color.h"

namespace gfx {

// Fills and blends rows of premultiplied pixels. The blending functions skip a source of 0 and,
// unless an extra alpha applies, store opaque sources without arithmetic. Pixels go in pairs
// through memcpy, which needs no 8-byte alignment; FillRow writes eight at a time and the
// remainder singly.
inline void FillRow(Pixel* row, int32_t count, Pixel pixel) {
  const uint64_t pair = uint64_t{pixel} << 32 | pixel;
  for (; count >= 8; count -= 8, row += 8) {
    std::memcpy(row, &pair, sizeof pair);
    std::memcpy(row + 2, &pair, sizeof pair);
    std::memcpy(row + 4, &pair, sizeof pair);
    std::memcpy(row + 6, &pair, sizeof pair);
  }
  for (; count > 0; --count) *row++ = pixel;
}

inline void BlendSolidRow(Pixel* row, int32_t count, Pixel pixel) {
  if (pixel == 0) return;
  if (AlphaOf(pixel) == kOpaque) return FillRow(row, count, pixel);
  // What lies beneath is mostly runs of one colour.
  Pixel beneath = 0;
  // Right for a `beneath` of 0, as blending over a clear pixel gives the source itself. The pair
  // must stay in step, or a run would get the colour of the one before.
  Pixel blended = pixel;
  for (int32_t i = 0; i < count; ++i) {
    if (row[i] != beneath) {
      beneath = row[i];
      blended = BlendOver(pixel, beneath);
    }
    row[i] = blended;
  }
}

inline void BlendPixel(Pixel& destination, Pixel source) {
  if (source == 0) return;
  destination = AlphaOf(source) == kOpaque ? source : BlendOver(source, destination);
}

inline void BlendRow(Pixel* row, int32_t count, const Pixel* source) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint64_t pair;
    std::memcpy(&pair, source + i, sizeof pair);
    // Skips two clear pixels with one test.
    if (pair == 0) continue;
    // On a little-endian machine the low half is the pixel that comes first in memory.
    BlendPixel(row[i], static_cast<Pixel>(pair));
    BlendPixel(row[i + 1], static_cast<Pixel>(pair >> 32));
  }
  if (i < count) BlendPixel(row[i], source[i]);
}

inline void BlendRow(Pixel* row, int32_t count, const Pixel* source, uint32_t alpha) {
  for (int32_t i = 0; i < count; ++i) {
    if (source[i] != 0) row[i] = BlendOver(ScalePixel(source[i], alpha), row[i]);
  }
}

}  // namespace gfx
