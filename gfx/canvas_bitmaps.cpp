// The canvas's drawing of bitmaps: row by row where pixels map onto pixels, else with bilinear sampling.
#include <vector>

#include "gfx/canvas.h"
#include "gfx/span_blitter.h"

namespace gfx {
namespace {

constexpr int kFractionBits = 16;

// Converts to fixed point with 16 fraction bits: 1.5 becomes 98304. The clamp keeps the result
// near 6.6e13 at most, which fits in 64 bits with room for multiplying by pixel coordinates.
int64_t ToFixed(float value) {
  return static_cast<int64_t>(std::clamp(value, -1e9f, 1e9f) * double{1 << kFractionBits});
}

// `weight` is b's share, in 256ths.
Pixel Mix(Pixel a, Pixel b, uint32_t weight) {
  // Equal pixels would come out unchanged anyway, so flat areas skip the arithmetic.
  if (a == b) return a;
  // All four channels are mixed at once, each in its own lane. With 100 and 200 at a weight of 64,
  // a channel becomes (100 * 192 + 200 * 64) >> 8 = 125.
  const uint64_t lanes = ((SpreadLanes(a) * (256 - weight) + SpreadLanes(b) * weight) >> 8) & kPixelLanes;
  return JoinLanes(lanes);
}

// Reads a bitmap at fixed-point positions where a whole number is the centre of a pixel. It keeps
// a reference, so the bitmap must outlive it.
class Sampler {
 public:
  // A stretched picture repeats its edge pixels; a turned one fades into transparency there, which smooths its outline.
  Sampler(const Bitmap& bitmap, const Rect& source, bool repeatEdges)
      : bitmap_(bitmap), source_(source), repeatEdges_(repeatEdges) {}

  Pixel Sample(int64_t u, int64_t v) const {
    // The shift rounds down for negative positions too, and the fraction stays positive: -0.25
    // gives pixel -1 with a weight of 192, three quarters of the way to pixel 0.
    const int64_t x = u >> kFractionBits;
    const int64_t y = v >> kFractionBits;
    const auto across = static_cast<uint8_t>(u >> (kFractionBits - 8));
    const auto down = static_cast<uint8_t>(v >> (kFractionBits - 8));
    // When all four neighbours lie inside the source they are read directly; the next row is one
    // width further on, as rows have no padding. Other positions go through At, which checks each
    // neighbour.
    if (x >= source_.left && x + 1 < source_.right && y >= source_.top && y + 1 < source_.bottom) {
      const Pixel* upper = bitmap_.Row(static_cast<int32_t>(y)) + x;
      const Pixel* lower = upper + bitmap_.Width();
      return Mix(Mix(upper[0], upper[1], across), Mix(lower[0], lower[1], across), down);
    }
    return Mix(Mix(At(x, y), At(x + 1, y), across), Mix(At(x, y + 1), At(x + 1, y + 1), across), down);
  }

 private:
  // Limits are those of the source rectangle, not of the bitmap, so neighbouring parts of a larger
  // picture do not bleed in.
  Pixel At(int64_t x, int64_t y) const {
    const int64_t column = std::clamp<int64_t>(x, source_.left, source_.right - 1);
    const int64_t row = std::clamp<int64_t>(y, source_.top, source_.bottom - 1);
    if (!repeatEdges_ && (column != x || row != y)) return 0;
    return bitmap_.Row(static_cast<int32_t>(row))[column];
  }

  const Bitmap& bitmap_;
  Rect source_;
  bool repeatEdges_;
};

}  // namespace

void Canvas::DrawBitmap(const Bitmap& bitmap, PointF position, const Paint& paint) {
  const RectF size = bitmap.Bounds();
  DrawBitmapRect(bitmap, {position.x, position.y, position.x + size.right, position.y + size.bottom}, paint);
}

void Canvas::DrawBitmapRect(const Bitmap& bitmap, const RectF& destination, const Paint& paint) {
  DrawBitmapRect(bitmap, bitmap.Bounds(), destination, paint);
}

void Canvas::DrawBitmapRect(const Bitmap& bitmap, const Rect& source, const RectF& destination, const Paint& paint) {
  const Rect readable = source.Intersected(bitmap.Bounds());
  if (readable.IsEmpty() || destination.IsEmpty()) return;
  // The scale comes from the source as asked for, not from its readable part. If only 6 columns of
  // a 10-wide source exist and the destination is 20 wide, they cover 12 and the rest stays
  // untouched.
  const RectF from = source;
  // Read from the right: the source's corner moves to 0, the size is scaled, the result moves to
  // the destination, and the canvas's matrix comes last.
  const Matrix toDevice = state_.matrix * Matrix::Translation(destination.left, destination.top) *
                          Matrix::Scaling(destination.Width() / from.Width(), destination.Height() / from.Height()) *
                          Matrix::Translation(-from.left, -from.top);
  if (!toDevice.IsTranslation()) return DrawTransformedBitmap(bitmap, readable, toDevice, paint);

  // Rounding the offset once moves the whole bitmap by whole pixels, so its rows can be copied
  // without sampling.
  const Point offset{RoundToPixel(toDevice.dx), RoundToPixel(toDevice.dy)};
  const Rect area = readable.Moved(offset.x, offset.y).Intersected(state_.clip);
  auto blitter = BlitterFor(area, paint, bitmap.IsOpaque());
  if (!blitter) return;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    blitter->Copy(area.left, y, area.Width(), bitmap.Row(y - offset.y) + (area.left - offset.x), bitmap.IsOpaque());
  }
}

void Canvas::DrawTransformedBitmap(const Bitmap& bitmap, const Rect& source, const Matrix& toDevice,
                                   const Paint& paint) {
  // A matrix that flattens the picture to a line or point has no inverse, and nothing is drawn.
  const auto toSource = toDevice.Inverted();
  if (!toSource) return;
  const bool upright = toDevice.IsAxisAligned();
  const RectF bounds = toDevice.MapBounds(source);
  // A turned picture fades out just beyond its edge, so its area gets an extra pixel on each side.
  // An upright one repeats its edges and fills the rounded area fully, which is why only that one
  // can count as opaque.
  const Rect area = state_.clip.Intersected(upright ? bounds.Rounded() : bounds.RoundedOut().Grown(1));
  const bool opaque = upright && bitmap.IsOpaque();
  auto blitter = BlitterFor(area, paint, opaque);
  if (!blitter) return;

  // Counted from the device's origin, so that a pixel comes out the same whatever the clip.
  const PointF origin = toSource->Map({0.5f, 0.5f});
  // Pixels are sampled at their centres, and the half taken off puts source centres on whole
  // numbers. At twice the size, device pixel 1 has its centre at 1.5, maps to 0.75 and becomes
  // 0.25: three parts of source pixel 0 and one of pixel 1.
  const int64_t u0 = ToFixed(origin.x - 0.5f), uPerX = ToFixed(toSource->xx), uPerY = ToFixed(toSource->xy);
  const int64_t v0 = ToFixed(origin.y - 0.5f), vPerX = ToFixed(toSource->yx), vPerY = ToFixed(toSource->yy);
  const Sampler sampler(bitmap, source, upright);
  std::vector<Pixel> row(area.Width());
  for (int32_t y = area.top; y < area.bottom; ++y) {
    // Each row starts from a fresh product rather than from the row before, and the additions
    // along it are exact integers, so no rounding error builds up beyond that of the converted
    // steps.
    int64_t u = u0 + area.left * uPerX + y * uPerY;
    int64_t v = v0 + area.left * vPerX + y * vPerY;
    for (Pixel& pixel : row) {
      pixel = sampler.Sample(u, v);
      u += uPerX;
      v += vPerX;
    }
    blitter->Copy(area.left, y, area.Width(), row.data(), opaque);
  }
}

}  // namespace gfx
