// The canvas's drawing of text.
#include <string>

#include "gfx/blur.h"
#include "gfx/canvas.h"
#include "gfx/typeface.h"

namespace gfx {
namespace {

// The division keeps the fraction that a shift would drop.
float ToPixels(int64_t advance) { return static_cast<float>(advance) / (1 << kAdvanceFractionBits); }

}  // namespace

void Canvas::DrawText(std::u16string_view text, PointF origin, const Paint& paint) {
  if (paint.textAlign != TextAlign::kLeft) {
    // The origin marks the middle or the right end of the text, so the pen starts half or all of
    // the advance further left.
    origin.x -= ToPixels(TextAdvance(text, paint)) / (paint.textAlign == TextAlign::kCenter ? 2 : 1);
  }
  Pen pen(paint);
  for (std::u16string_view rest = text; !rest.empty();) {
    // Taken before TakeCodePoint shortens `rest`, so it is the index at which this character
    // begins; MarkForm gets it along with the whole text.
    const size_t at = text.size() - rest.size();
    const char32_t character = MarkForm(TakeCodePoint(rest), text, at);
    DrawGlyph(character, origin, pen.Advance(character), paint);
  }
}

void Canvas::DrawText(std::string_view text, PointF origin, const Paint& paint) {
  std::u16string wide;
  // The cast stops a signed char from being sign-extended: byte 0xE9 becomes U+00E9, not U+FFE9.
  for (const char character : text) wide.push_back(static_cast<uint8_t>(character));
  DrawText(wide, origin, paint);
}

void Canvas::DrawCharacter(char32_t character, PointF origin, const Paint& paint) {
  DrawGlyph(character, origin, Pen(paint).Advance(character), paint);
}

void Canvas::DrawGlyph(char32_t character, PointF origin, int64_t along, const Paint& paint) {
  Typeface& typeface = Typeface::Of(paint);
  const Matrix& matrix = state_.matrix;
  // Without turning or scaling, the glyph's mask is used as it is and only its position changes.
  if (matrix.IsTranslation()) {
    const PointF start = matrix.Map(origin);
    // The origin is rounded on its own and the pen's distance is rounded down separately, so the
    // spacing of the glyphs is the same wherever the text starts.
    const Point at{RoundToPixel(start.x) + static_cast<int32_t>(along >> kAdvanceFractionBits), RoundToPixel(start.y)};
    DrawMask(typeface.GetGlyph(character, paint.textSize, paint.blur).mask, at, paint);
    return;
  }
  const PointF at = matrix.Map({origin.x + ToPixels(along), origin.y});
  // The shape is rendered under the matrix and blurred afterwards, so the blur's radius counts
  // device pixels and does not grow with the scale.
  DrawMask(BlurMask(typeface.RenderTransformed(character, paint.textSize, matrix), paint.blur),
           {RoundToPixel(at.x), RoundToPixel(at.y)}, paint);
}

}  // namespace gfx
