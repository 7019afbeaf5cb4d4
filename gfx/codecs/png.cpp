/*
 * Lets libpng read the header, creates a bitmap of that size, has the pixels decoded straight into
 * it and then premultiplies them in place.
 */
#include "gfx/codecs/png.h"

#include <png.h>

namespace gfx {

std::optional<Bitmap> DecodePng(std::span<const uint8_t> file) {
  png_image image = {.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;

  // libpng has refused sizes that do not fit these.
  auto bitmap = Bitmap::Create(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
  image.format = PNG_FORMAT_BGRA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const bool decoded = bitmap && png_image_finish_read(&image, nullptr, bitmap->Row(0), 0, nullptr);
  // Still needed when no bitmap could be created, as the read that would have released libpng's
  // state was then skipped.
  png_image_free(&image);
  if (!decoded) return std::nullopt;

  bool opaque = true;
  for (Pixel& pixel : bitmap->Pixels()) {
    if (AlphaOf(pixel) == kOpaque) continue;
    pixel = Premultiply(pixel);
    opaque = false;
  }
  bitmap->SetOpaque(opaque);
  return bitmap;
}

}  // namespace gfx
