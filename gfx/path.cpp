/*
 * Collects closed polygons and has FreeType turn them into horizontal spans of coverage. Curves
 * become short straight edges when they are added, so Transform only has to map points. Rasterize
 * hands the outline to FreeType, which calls ForwardSpans, which calls the sink; ToMask is
 * Rasterize with a sink that writes into a mask.
 */
#include "gfx/path.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "gfx/color.h"
#include "gfx/freetype.h"

namespace gfx {
namespace {

// The sines of a quarter turn in eight steps; read backwards they are its cosines.
constexpr std::array<float, 9> kQuarterSines = {0,         0.195090f, 0.382683f, 0.555570f, 0.707107f,
                                                0.831470f, 0.923880f, 0.980785f, 1};

// Carries the sink through FreeType's untyped user pointer; it lives on Rasterize's stack for the
// length of the call.
struct SpanTarget {
  const Path::SpanSink& sink;
  bool antiAlias;
};

void ForwardSpans(int y, int count, const FT_Span* spans, void* user) {
  const auto& target = *static_cast<const SpanTarget*>(user);
  for (const FT_Span& span : std::span(spans, count)) {
    if (target.antiAlias) {
      target.sink(span.x, y, span.len, span.coverage);
    } else if (span.coverage > kOpaque / 2) {
      // Coverage of 128 and more becomes full, 127 and less is dropped, so the sink sees no
      // partial values.
      target.sink(span.x, y, span.len, kOpaque);
    }
  }
}

}  // namespace

// A contour is stored as the index of its last point, the form FreeType wants. An empty polygon
// has no such point and is left out.
void Path::AddPolygon(std::span<const PointF> corners) {
  if (corners.empty()) return;
  points_.insert(points_.end(), corners.begin(), corners.end());
  contourEnds_.push_back(points_.size() - 1);
}

// Goes clockwise on the screen from the right end of the top edge, with nine points to a corner,
// or one when the radius is 0.
void Path::AddRoundRect(const RectF& rect, float radius, Winding winding) {
  if (rect.IsEmpty()) return;
  // Arcs may meet but not cross: a 10 by 4 rectangle cuts a radius of 5 to 2.
  radius = std::clamp(radius, 0.0f, std::min(rect.Width(), rect.Height()) / 2);
  const RectF centers = rect.Grown(-radius);
  const size_t steps = radius > 0 ? kQuarterSines.size() : 1;

  std::vector<PointF> corners(4 * steps);
  for (size_t i = 0; i < steps; ++i) {
    const float sine = radius * kQuarterSines[i];
    const float cosine = radius * kQuarterSines[kQuarterSines.size() - 1 - i];
    corners[i] = {centers.right + sine, centers.top - cosine};
    corners[steps + i] = {centers.right + cosine, centers.bottom + sine};
    corners[2 * steps + i] = {centers.left - sine, centers.bottom + cosine};
    corners[3 * steps + i] = {centers.left - cosine, centers.top - sine};
  }
  // Turning the other way, a hole counts -1 against the +1 of the solid around it, and a winding
  // number of 0 is not filled.
  if (winding == Winding::kHole) std::reverse(corners.begin(), corners.end());
  AddPolygon(corners);
}

// `side` is half the width, at right angles to the line. From (0, 0) to (10, 0) with width 2 it is
// (0, -1), and the corners are (0, -1), (10, -1), (10, 1) and (0, 1). That is clockwise like a
// solid round rectangle, so overlapping shapes add up instead of cancelling out.
void Path::AddLine(PointF from, PointF to, float width) {
  const PointF along(to.x - from.x, to.y - from.y);
  const float length = std::sqrt(along.x * along.x + along.y * along.y);
  // Without a length there is no direction, and the divisions below would give NaN.
  if (!(length > 0)) return;
  const PointF side(along.y / length * width / 2, -along.x / length * width / 2);
  const PointF corners[] = {{from.x + side.x, from.y + side.y},
                            {to.x + side.x, to.y + side.y},
                            {to.x - side.x, to.y - side.y},
                            {from.x - side.x, from.y - side.y}};
  AddPolygon(corners);
}

void Path::Transform(const Matrix& matrix) {
  for (PointF& point : points_) point = matrix.Map(point);
}

Rect Path::Bounds() const {
  if (points_.empty()) return {};
  RectF bounds(points_[0].x, points_[0].y, points_[0].x, points_[0].y);
  for (const PointF& point : points_) {
    bounds = {std::min(bounds.left, point.x), std::min(bounds.top, point.y), std::max(bounds.right, point.x),
              std::max(bounds.bottom, point.y)};
  }
  return bounds.RoundedOut();
}

void Path::Rasterize(const Rect& clip, bool antiAlias, const SpanSink& sink) const {
  // FreeType counts points, and the columns of spans, in 16 bits.
  const Rect area = clip.Intersected(Bounds()).Intersected({SHRT_MIN, SHRT_MIN, SHRT_MAX, SHRT_MAX});
  if (area.IsEmpty() || points_.size() > SHRT_MAX) return;

  std::vector<FT_Vector> points;
  points.reserve(points_.size());
  // RoundToPixel limits its result to 1 << 22, which in 64ths is 65536 pixels. The y axis is not
  // flipped, since spans come back in the outline's own coordinates.
  for (const PointF& p : points_) points.push_back({RoundToPixel(p.x * kSubpixels), RoundToPixel(p.y * kSubpixels)});
  std::vector<char> tags(points.size(), FT_CURVE_TAG_ON);
  // Each contour has a point at least, so neither the indices nor their number exceed the point
  // count checked above.
  std::vector<short> ends(contourEnds_.begin(), contourEnds_.end());
  FT_Outline outline = {.n_contours = static_cast<short>(ends.size()),
                        .n_points = static_cast<short>(points.size()),
                        .points = points.data(),
                        .tags = tags.data(),
                        .contours = ends.data()};

  SpanTarget target{sink, antiAlias};
  // Direct mode passes spans to the callback instead of filling a bitmap, and works only together
  // with anti-aliasing; that is why ForwardSpans applies the threshold itself. The clip box keeps
  // spans inside `area`.
  FT_Raster_Params parameters = {.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP,
                                 .gray_spans = ForwardSpans,
                                 .user = &target,
                                 .clip_box = {area.left, area.top, area.right, area.bottom}};
  FT_Outline_Render(FreeType(), &outline, &parameters);
}

Mask Path::ToMask(const Rect& bounds, bool antiAlias) const {
  Mask mask(bounds);
  // Clipping to the mask's own bounds keeps each memset within one row. Pixels without a span keep
  // their 0.
  Rasterize(mask.Bounds(), antiAlias, [&mask](int32_t x, int32_t y, int32_t count, uint8_t coverage) {
    std::memset(mask.At(x, y), coverage, count);
  });
  return mask;
}

}  // namespace gfx
