#include "textui/screen/boxes.h"

#include <algorithm>

#include "textui/screen/screen_buffer.h"
#include "textui/screen/text.h"

namespace {

void DrawLine(size_t column, size_t row, size_t width, char16_t left, char16_t right) {
  DrawString(column, row, left + std::u16string(Remaining(width, 2), BOXDRAW_HORIZONTAL) + right, kKeepAttribute);
}

}  // namespace

void FillBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute) {
  if (column >= ScreenColumns) return;
  width = std::min(width, ScreenColumns - 1 - column);
  const size_t end = row + std::min(height, Remaining(ScreenRows - 1, row));
  for (; row < end; ++row) {
    const size_t start = CellIndex(column, row);
    const bool cutsGlyph = column != 0 && IsWideGlyph(ShadowScreenBuffer[start - 1].character);
    if (cutsGlyph) ActiveScreenBuffer[start - 1].character = u' ';
    std::fill_n(&ActiveScreenBuffer[start], width, ScreenCell{u' ', attribute});
  }
}

void DrawBox(size_t column, size_t row, size_t width, size_t height) {
  if (width == 0 || height == 0) return;
  width = std::max<size_t>(width, 2);
  const size_t bottom = row + height - 1;
  DrawLine(column, row, width, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (size_t side = row + 1; side < std::min(bottom, ScreenRows); ++side) {
    for (const size_t at : {column, column + width - 1}) DrawString(at, side, {&BOXDRAW_VERTICAL, 1}, kKeepAttribute);
  }
  DrawLine(column, bottom, width, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
}

void DrawBoxSeparator(size_t column, size_t row, size_t width) {
  DrawLine(column, row, width, BOXDRAW_VERTICAL_RIGHT, BOXDRAW_VERTICAL_LEFT);
}

void DrawShadowBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool outline,
                   bool shadow) {
  if (shadow) FillBox(column + 2, row + 1, width, height, EFI_BLACK);
  FillBox(column, row, width, height, attribute);
  if (outline) DrawBox(column, row, width, height);
}
