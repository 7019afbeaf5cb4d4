// Line breaking and colour escapes, on texts that come from other drivers' forms and from file names.

#include "gfx/canvas.h"
#include "gui/runtime/fonts.h"
#include "gui/runtime/text_box.h"
#include "platform/base/byte_reader.h"
#include "tests/firmware/firmware.h"

// Power comes on before the fonts load, once for all inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::PowerOn();
  LoadGuiFonts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  const uint8_t style = reader.U8();
  // The remainders keep both alignments within three values: style 0x1B gives line mode 3,
  // vertical 0 and horizontal 1. Braces evaluate left to right, so the width byte is read before
  // the caret's two.
  const CTextBox::Format format{.box = {0, 0, reader.U8(), 2000},
                                .mode = static_cast<LineMode>(style & 3),
                                .verticalAlign = static_cast<VerticalTextAlign>((style >> 2) % 3),
                                .horizontalAlign = static_cast<gfx::TextAlign>((style >> 4) % 3),
                                .caret = reader.U16()};
  const auto text = ReadArray<char16_t>(reader.Rest());
  CTextBox box;
  box.SetText({text.data(), text.size()});
  // The box can exceed this bitmap, so text may run past its edges.
  auto bitmap = gfx::Bitmap::Create(64, 64);
  gfx::Canvas canvas(*bitmap);
  box.Draw(canvas, format, {});
  return 0;
}
