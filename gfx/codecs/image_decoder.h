// Chooses the decoder for a picture file by its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"

namespace gfx {

using ImageDecoder = std::optional<Bitmap> (*)(std::span<const uint8_t> file);

// What is neither PNG nor JPEG goes to the BMP decoder, which refuses what it is not.
ImageDecoder SelectImageDecoder(std::span<const uint8_t> file);

inline std::optional<Bitmap> DecodeImage(std::span<const uint8_t> file) { return SelectImageDecoder(file)(file); }

}  // namespace gfx
