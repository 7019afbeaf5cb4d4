// Every picture decoder: the GUI's choice among PNG, JPEG and BMP, and the logo's variant of JPEG.

#include <cstdlib>

#include "gfx/codecs/image_decoder.h"
#include "gfx/codecs/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const gfx::ImageDecoder decode : {gfx::DecodeImage, gfx::DecodeJpegToBlt}) {
    const auto bitmap = decode({data, size});
    if (bitmap && (bitmap->Bounds().IsEmpty() || bitmap->Pixels().size() > gfx::Bitmap::kMaxPixels)) std::abort();
  }
  return 0;
}
