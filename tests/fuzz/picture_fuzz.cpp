// Every picture decoder: the GUI's choice among PNG, JPEG and BMP, and the logo's variant of JPEG. The GUI's choice is
// also reached as the pages reach it, through the image store and the file layer.

#include <cstdlib>

#include "gfx/codecs/image_decoder.h"
#include "gfx/codecs/jpeg.h"
#include "gui/runtime/image_store.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"

namespace {

sim::Disk* Stick = nullptr;

void CheckShape(const gfx::Bitmap* bitmap) {
  if (bitmap && (bitmap->Bounds().IsEmpty() || bitmap->Pixels().size() > gfx::Bitmap::kMaxPixels)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::PowerOn();
  Stick = &sim::Disk::Attach(sim::UsbPath());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const gfx::ImageDecoder decode : {gfx::DecodeImage, gfx::DecodeJpegToBlt}) {
    const auto bitmap = decode({data, size});
    CheckShape(bitmap ? &*bitmap : nullptr);
  }

  // A store of its own, as the driver's keeps every picture that it ever decoded.
  CImageStore store;
  Stick->Put(u"\\picture", Bytes(data, data + size));
  constexpr std::string_view kPath = "file://picture";
  const gfx::Bitmap* bitmap = store.LoadByPath(kPath);
  CheckShape(bitmap);
  if (bitmap != store.LoadByPath(kPath)) std::abort();
  return 0;
}
