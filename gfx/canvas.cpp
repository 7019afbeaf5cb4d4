// The canvas's state and its shapes.
#include "gfx/canvas.h"

#include <cstdlib>

#include "gfx/blur.h"
#include "gfx/path.h"
#include "gfx/span_blitter.h"

namespace gfx {

Canvas::Canvas(Bitmap& target) : target_(&target), state_{.clip = target.Bounds()} {}

// target_ stays null here, so the base BeginDrawing would skip all drawing; the deriving class has
// to supply the bitmap.
Canvas::Canvas(int32_t width, int32_t height) : state_{.clip = {0, 0, width, height}} {}

Canvas::~Canvas() = default;

Bitmap* Canvas::BeginDrawing(const Rect&, bool) { return target_; }

void Canvas::Save() { saved_.push_back(state_); }

// Without a matching Save this does nothing.
void Canvas::Restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
  // Masks are only ever added at the end, so cutting the list to the saved count drops those made
  // since the Save and keeps those that the remaining states point to.
  clipMasks_.resize(state_.clipMaskCount);
}

void Canvas::ClipRect(const RectF& rect) {
  if (rect.IsEmpty()) {
    state_.clip = {};
  } else if (state_.matrix.IsAxisAligned()) {
    // Under an axis-aligned matrix the rectangle stays a rectangle, so no mask is needed. A clip
    // mask already in force stays in force.
    state_.clip = state_.clip.Intersected(state_.matrix.MapBounds(rect).Rounded());
  } else {
    const PointF corners[] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    ClipPolygon(corners);
  }
}

// The clip becomes the polygon's bounds within the old clip, plus a mask for its outline. Corners
// are in the canvas's coordinates and the mask in device pixels, so a later change of the matrix
// does not move the clip.
void Canvas::ClipPolygon(std::span<const PointF> corners) {
  Path path;
  path.AddPolygon(corners);
  path.Transform(state_.matrix);
  const Rect clip = state_.clip.Intersected(path.Bounds());
  auto mask = std::make_unique<Mask>(path.ToMask(clip, false));
  // The new mask takes over the old one's limits, because only one mask is consulted when drawing.
  // It is a new object, since saved states may still point to the old one.
  if (state_.clipMask) {
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
      for (int32_t x = clip.left; x < clip.right; ++x) *mask->At(x, y) &= *state_.clipMask->At(x, y);
    }
  }
  state_.clip = clip;
  // The pointer outlives the move below and any growth of the vector, as the mask itself stays
  // where it is on the heap. The count is taken after the push, so that a later Restore to this
  // state keeps the mask.
  state_.clipMask = mask.get();
  clipMasks_.push_back(std::move(mask));
  state_.clipMaskCount = clipMasks_.size();
}

void Canvas::Fill(const Paint& paint) { FillDeviceRect(state_.clip, paint); }

void Canvas::DrawRoundRect(const RectF& rect, float radius, const Paint& paint) {
  if (rect.IsEmpty()) return;
  Path path;
  if (paint.style == PaintStyle::kStroke) {
    // The stroke straddles the edge, half outside and half inside, and is at least 1 wide before
    // the transform. With a radius of 4 and a width of 2, the outer outline has radius 5 and the
    // hole radius 3.
    const float half = std::max(paint.strokeWidth, 1.0f) / 2;
    path.AddRoundRect(rect.Grown(half), radius > 0 ? radius + half : 0);
    path.AddRoundRect(rect.Grown(-half), radius - half, Path::Winding::kHole);
  } else {
    // A plain rectangle whose edges fall exactly on pixel edges needs no path, and FillDeviceRect
    // can then announce the area as covered.
    if (radius <= 0 && paint.blur.radius <= 0 && state_.matrix.IsAxisAligned()) {
      if (const auto whole = state_.matrix.MapBounds(rect).Exact()) return FillDeviceRect(*whole, paint);
    }
    path.AddRoundRect(rect, radius);
  }
  path.Transform(state_.matrix);
  FillDevicePath(path, paint);
}

void Canvas::DrawLine(PointF from, PointF to, const Paint& paint) {
  const PointF points[] = {from, to};
  DrawPolyline(points, paint);
}

// Fewer than two points add no line. Wide lines are gathered in one path and filled together, so
// that a translucent paint is not applied segment by segment.
void Canvas::DrawPolyline(std::span<const PointF> points, const Paint& paint) {
  const bool hairline = paint.strokeWidth <= 0;
  Path path;
  for (size_t i = 1; i < points.size(); ++i) {
    if (!hairline) {
      path.AddLine(points[i - 1], points[i], paint.strokeWidth);
      continue;
    }
    // A hairline is mapped before it is given its width, so it stays 1 device pixel wide whatever
    // the scale. For the same reason the path is not transformed again below.
    PointF from = state_.matrix.Map(points[i - 1]);
    PointF to = state_.matrix.Map(points[i]);
    // A level or upright hairline fills one row or column of pixels, rather than half of two.
    if (!paint.antiAlias || (paint.blur.radius <= 0 && (from.x == to.x || from.y == to.y))) {
      DrawHardHairline(from, to, paint);
    } else {
      path.AddLine(from, to, 1);
    }
  }
  if (!hairline) path.Transform(state_.matrix);
  FillDevicePath(path, paint);
}

// Leaves out the last pixel, which the next line of a polyline starts with.
void Canvas::DrawHardHairline(PointF from, PointF to, const Paint& paint) {
  const Point start{FloorToPixel(from.x), FloorToPixel(from.y)};
  const Point end{FloorToPixel(to.x), FloorToPixel(to.y)};
  // The + 1 takes in the pixels of both end points, since a Rect's right and bottom lie outside
  // it.
  const Rect area = state_.clip.Intersected(
      {std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x) + 1, std::max(start.y, end.y) + 1});
  auto blitter = BlitterFor(area, paint);
  if (!blitter) return;

  // The longer side sets the number of steps, so the line has no gaps. When both ends fall in the
  // same pixel there are no steps, nothing is drawn and the division in `advance` is never
  // reached.
  const int64_t steps = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
  // Gives distance * step / steps, rounded to the nearest with halves away from zero. For a
  // distance of 3 in 6 steps, step 1 gives (6 + 6) / 12 = 1; for -3 it gives -1, so mirrored lines
  // match.
  const auto advance = [steps](int64_t distance, int64_t step) {
    return static_cast<int32_t>((2 * distance * step + (distance < 0 ? -steps : steps)) / (2 * steps));
  };
  for (int64_t step = 0; step < steps; ++step) {
    const Point at{start.x + advance(end.x - start.x, step), start.y + advance(end.y - start.y, step)};
    // The walk covers the whole line and tests each pixel, so clipping never shifts the pixels
    // that remain.
    if (area.Contains(at.x, at.y)) blitter->Fill(at.x, at.y, 1);
  }
}

// The shapes, bitmaps and masks of this canvas all get their blitter here, so BeginDrawing hears
// of an area before any pixel changes. A paint colour of alpha 0 draws nothing, even with a
// gradient or for a bitmap.
std::optional<SpanBlitter> Canvas::BlitterFor(const Rect& area, const Paint& paint, bool fillsArea) {
  if (area.IsEmpty() || AlphaOf(paint.color) == 0) return std::nullopt;
  // The promise holds only if the caller fills every pixel of the area and nothing can make one
  // translucent: a gradient, a colour matrix or a clip mask might.
  const bool covers =
      fillsArea && AlphaOf(paint.color) == kOpaque && !paint.gradient && !paint.colorMatrix && !state_.clipMask;
  Bitmap* target = BeginDrawing(area, covers);
  if (!target) return std::nullopt;
  return SpanBlitter(*target, state_.clipMask, paint, state_.matrix);
}

void Canvas::FillDeviceRect(const Rect& rect, const Paint& paint) {
  const Rect area = rect.Intersected(state_.clip);
  auto blitter = BlitterFor(area, paint, true);
  if (!blitter) return;
  for (int32_t y = area.top; y < area.bottom; ++y) blitter->Fill(area.left, y, area.Width());
}

void Canvas::FillDevicePath(const Path& path, const Paint& paint) {
  if (paint.blur.radius > 0) {
    // Parts of the path outside the clip but within the blur's radius still spread into it, so the
    // mask is made that much larger. DrawMask cuts the result back to the clip.
    const Rect needed = path.Bounds().Intersected(state_.clip.Grown(paint.blur.radius));
    return DrawMask(BlurMask(path.ToMask(needed, true), paint.blur), {}, paint);
  }
  const Rect area = path.Bounds().Intersected(state_.clip);
  auto blitter = BlitterFor(area, paint);
  if (!blitter) return;
  path.Rasterize(area, paint.antiAlias, [&blitter](int32_t x, int32_t y, int32_t count, uint8_t coverage) {
    blitter->Fill(x, y, count, coverage);
  });
}

// `offset` moves the mask to its place on the device; subtracting it again finds the mask's own
// coordinates. The area lies inside the moved mask, so each row read is within it.
void Canvas::DrawMask(const Mask& mask, Point offset, const Paint& paint) {
  const Rect area = mask.Bounds().Moved(offset.x, offset.y).Intersected(state_.clip);
  auto blitter = BlitterFor(area, paint);
  if (!blitter) return;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    blitter->FillThrough(area.left, y, area.Width(), mask.At(area.left - offset.x, y - offset.y));
  }
}

}  // namespace gfx
