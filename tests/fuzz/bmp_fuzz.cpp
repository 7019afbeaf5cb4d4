// The BMP decoder, which reads logos from the flash and pictures from any disk.

#include <cstdlib>

#include "gfx/codecs/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto bitmap = gfx::ConvertBmpToBlt({data, size});
  if (bitmap && (bitmap->Bounds().IsEmpty() || bitmap->Pixels().size() > gfx::Bitmap::kMaxPixels)) std::abort();
  return 0;
}
