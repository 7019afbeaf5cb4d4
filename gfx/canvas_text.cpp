// The canvas's drawing of text.
#include <string>

#include "gfx/blur.h"
#include "gfx/canvas.h"
#include "gfx/typeface.h"

namespace gfx {
namespace {

float ToPixels(int64_t advance) { return static_cast<float>(advance) / (1 << kAdvanceFractionBits); }

}  // namespace

void Canvas::DrawText(std::u16string_view text, PointF origin, const Paint& paint) {
  if (paint.textAlign != TextAlign::kLeft) {
    origin.x -= ToPixels(TextAdvance(text, paint)) / (paint.textAlign == TextAlign::kCenter ? 2 : 1);
  }
  const Matrix& matrix = state_.matrix;
  const PointF start = matrix.Map(origin);
  const Point snapped{RoundToPixel(start.x), RoundToPixel(start.y)};
  const bool upright = matrix.IsTranslation();

  Typeface& typeface = Typeface::Of(paint);
  Pen pen(paint);
  while (!text.empty()) {
    const char32_t character = TakeCodePoint(text);
    const int64_t along = pen.Advance(character);
    if (upright) {
      const Point at{snapped.x + static_cast<int32_t>(along >> kAdvanceFractionBits), snapped.y};
      DrawMask(typeface.GetGlyph(character, paint.textSize, paint.blur).mask, at, paint);
    } else {
      const PointF at = matrix.Map({origin.x + ToPixels(along), origin.y});
      DrawMask(BlurMask(typeface.RenderTransformed(character, paint.textSize, matrix), paint.blur),
               {RoundToPixel(at.x), RoundToPixel(at.y)}, paint);
    }
  }
}

void Canvas::DrawText(std::string_view text, PointF origin, const Paint& paint) {
  std::u16string wide;
  for (const char character : text) wide.push_back(static_cast<uint8_t>(character));
  DrawText(wide, origin, paint);
}

}  // namespace gfx
