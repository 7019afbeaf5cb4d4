// Baseline JPEG files of three components, sampled 4:4:4 or 4:2:0. The result is an opaque bitmap of the picture's
// exact size, whose Pixels() can be given to Blt; nothing for any other, damaged or too large file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"

namespace gfx {

// For logos: follows restart intervals, and refuses segments that it does not know.
std::optional<Bitmap> DecodeJpegToBlt(std::span<const uint8_t> file);

// For the graphical setup: wants a JFIF segment and an end marker, refuses restart intervals, and passes over segments
// that it does not know.
std::optional<Bitmap> DecodeJpegToRgb(std::span<const uint8_t> file);

}  // namespace gfx
