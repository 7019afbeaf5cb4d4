#include "board/keyboard/key_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/base/firmware_file.h"

namespace board {
namespace {

constexpr EFI_GUID kTextFontFile = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;

constexpr uint32_t kCharacterKey = 0x45484B;
constexpr uint32_t kCommandKey = 0x323436;
constexpr uint32_t kLitKey = 0x1CECFE;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kLitText = 0x0B1416;

constexpr int32_t kHeight = KeyLayout::kKeyHeight;
constexpr int32_t kGap = 2;
constexpr int32_t kCharacterSize = 18;
constexpr int32_t kWordSize = 12;
constexpr int32_t kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

uint32_t Mix(uint32_t below, uint32_t above, uint32_t coverage) {
  uint32_t mixed = 0;
  for (const int shift : {0, 8, 16}) {
    mixed |= ((below >> shift & 0xFF) * (255 - coverage) + (above >> shift & 0xFF) * coverage) / 255 << shift;
  }
  return mixed;
}

int32_t Advance(FT_Face face) { return static_cast<int32_t>(face->glyph->advance.x >> 6); }

}  // namespace

KeyPainter::KeyPainter() : font_(ReadFirmwareSection(kTextFontFile, EFI_SECTION_RAW).value_or(Bytes())) {
  if (font_.empty() || FT_Init_FreeType(&library_) != 0) return;
  FT_New_Memory_Face(library_, font_.data(), static_cast<FT_Long>(font_.size()), 0, &face_);
}

KeyPainter::~KeyPainter() { FT_Done_FreeType(library_); }

std::vector<uint32_t> KeyPainter::Paint(const Key& key, std::u16string_view label, bool lit) {
  const uint32_t face = lit ? kLitKey : key.label.empty() ? kCharacterKey : kCommandKey;
  std::vector<uint32_t> cell(key.width * kHeight, kBackground);
  for (int32_t y = kGap; y < kHeight - kGap; ++y) {
    // A pixel off each corner rounds the key.
    const int32_t inset = y == kGap || y == kHeight - kGap - 1 ? kGap + 1 : kGap;
    std::fill_n(&cell[y * key.width + inset], key.width - 2 * inset, face);
  }
  if (face_) PaintLabel(cell, key.width, label, lit ? kLitText : kText);
  return cell;
}

void KeyPainter::PaintLabel(std::vector<uint32_t>& cell, int32_t width, std::u16string_view label, uint32_t color) {
  const int32_t size = label.size() == 1 ? kCharacterSize : kWordSize;
  FT_Set_Pixel_Sizes(face_, 0, size);
  int32_t spare = width;
  for (const char16_t character : label) {
    if (FT_Load_Char(face_, character, FT_LOAD_TARGET_LIGHT) == 0) spare -= Advance(face_);
  }

  int32_t pen = spare / 2;
  const int32_t baseline = kHeight / 2 + size / 3;
  for (const char16_t character : label) {
    if (FT_Load_Char(face_, character, kLoadFlags) != 0) continue;
    const FT_Bitmap& glyph = face_->glyph->bitmap;
    for (int32_t row = 0; row < static_cast<int32_t>(glyph.rows); ++row) {
      for (int32_t column = 0; column < static_cast<int32_t>(glyph.width); ++column) {
        const int32_t x = pen + face_->glyph->bitmap_left + column;
        const int32_t y = baseline - face_->glyph->bitmap_top + row;
        if (x < 0 || x >= width || y < 0 || y >= kHeight) continue;
        cell[y * width + x] = Mix(cell[y * width + x], color, glyph.buffer[row * glyph.pitch + column]);
      }
    }
    pen += Advance(face_);
  }
}

}  // namespace board
