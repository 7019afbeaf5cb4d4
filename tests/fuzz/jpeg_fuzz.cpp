// Both JPEG decoders: the logo's, which follows restart intervals, and the graphical setup's.

#include <cstdlib>

#include "gfx/codecs/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto decode : {gfx::DecodeJpegToBlt, gfx::DecodeJpegToRgb}) {
    const auto bitmap = decode({data, size});
    if (bitmap && (bitmap->Bounds().IsEmpty() || bitmap->Pixels().size() > gfx::Bitmap::kMaxPixels)) std::abort();
  }
  return 0;
}
