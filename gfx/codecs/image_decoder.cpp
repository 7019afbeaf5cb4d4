/*
 * Compares the leading bytes with the PNG and JPEG signatures and returns a decoder without
 * running it; a file too short for either signature gets the BMP decoder.
 */
#include "gfx/codecs/image_decoder.h"

#include <string_view>

#include "gfx/codecs/bmp.h"
#include "gfx/codecs/jpeg.h"
#include "gfx/codecs/png.h"

namespace gfx {

ImageDecoder SelectImageDecoder(std::span<const uint8_t> file) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (bytes.starts_with("\x89PNG")) return DecodePng;
  if (bytes.starts_with("\xFF\xD8\xFF")) return DecodeJpegToRgb;
  return ConvertBmpToBlt;
}

}  // namespace gfx
