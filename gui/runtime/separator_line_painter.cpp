/*
 * Paints one separator in its element's foreground colour, as an edge line, a plain fill of the
 * whole element, or a fill that fades out. The setters store a value and ask for a repaint only
 * when it changed; size and colour are read afresh in each Paint.
 */
#include "gui/runtime/separator_line_painter.h"

#include "gfx/canvas.h"
#include "gui/runtime/element.h"

void CSeparatorLinePainter::SetStyle(SeparatorStyle style) {
  if (std::exchange(style_, style) != style) GetElement()->Invalidate();
}

void CSeparatorLinePainter::SetVertical(bool vertical) {
  if (std::exchange(vertical_, vertical) != vertical) GetElement()->Invalidate();
}

void CSeparatorLinePainter::Paint(gfx::Canvas& canvas) {
  const int32_t width = GetElement()->GetWidth();
  const int32_t height = GetElement()->GetHeight();
  const gfx::Color color = GetElement()->GetForegroundColor();
  gfx::Paint paint{.color = color, .antiAlias = true, .style = gfx::PaintStyle::kStroke};
  // The colour runs from opaque at x to transparent at the radius. At a width of 200,
  // kFadeFromCentre starts at x = 100 with radius 100 and so ends at both sides. A radius of zero
  // or less keeps the plain colour.
  const auto fadeFrom = [&](int32_t x, int32_t radius) {
    if (radius <= 0) return;
    paint.gradient = {
        {x, height / 2}, static_cast<float>(radius), gfx::WithAlpha(color, gfx::kOpaque), gfx::kTransparent};
  };

  switch (style_) {
    case SeparatorStyle::kEdgeHairline:
      if (vertical_) return canvas.DrawLine({width - 1, 0}, {width - 1, height}, paint);
      return canvas.DrawLine({0, height - 1}, {width, height - 1}, paint);
    case SeparatorStyle::kCentreLine: break;
    case SeparatorStyle::kFadeFromRight: fadeFrom(width, width); break;
    case SeparatorStyle::kFadeFromLeft: fadeFrom(0, width); break;
    case SeparatorStyle::kFadeFromCentre: fadeFrom(width / 2, width / 2); break;
    default: return;
  }
  // A line through the middle, as thick as the element, is the whole element whichever way it runs.
  canvas.Fill(paint);
}
