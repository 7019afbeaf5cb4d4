// PNG files of every colour type, through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"

namespace gfx {

// Nothing for a file that is damaged or too large.
std::optional<Bitmap> DecodePng(std::span<const uint8_t> file);

}  // namespace gfx
