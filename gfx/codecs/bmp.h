// Uncompressed BMP files of 1, 4, 8, 24 and 32 bits to the pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"

namespace gfx {

// An opaque bitmap, whose Pixels() can be given to Blt. Nothing for a file that is of another kind, compressed,
// stored top-down, empty, too large or cut short.
std::optional<Bitmap> ConvertBmpToBlt(std::span<const uint8_t> file);

}  // namespace gfx
