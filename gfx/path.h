// Shapes made of closed polygons, filled by the non-zero winding rule.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/mask.h"

namespace gfx {

class Path {
 public:
  enum class Winding { kSolid, kHole };
  using SpanSink = std::function<void(int32_t x, int32_t y, int32_t count, uint8_t coverage)>;

  void AddPolygon(std::span<const PointF> corners);
  void AddRoundRect(const RectF& rect, float radius, Winding winding = Winding::kSolid);
  // The rectangle that a pen of this width leaves between two points.
  void AddLine(PointF from, PointF to, float width);

  void Transform(const Matrix& matrix);
  Rect Bounds() const;

  // Without anti-aliasing, a pixel is covered when at least half of it is.
  void Rasterize(const Rect& clip, bool antiAlias, const SpanSink& sink) const;
  Mask ToMask(const Rect& bounds, bool antiAlias) const;

 private:
  std::vector<PointF> points_;
  std::vector<size_t> contourEnds_;
};

}  // namespace gfx
