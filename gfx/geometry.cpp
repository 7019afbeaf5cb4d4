/*
 * Rounds floats to pixels and computes with affine transforms. All rounding goes through
 * FloorToPixel, so its limits hold for rectangles too. Matrices act on column vectors, so a
 * product is read from right to left.
 */
#include "gfx/geometry.h"

#include <cmath>
#include <numbers>

namespace gfx {

int32_t FloorToPixel(float value) {
  constexpr int32_t kFar = 1 << 22;
  // Written as a negation so that NaN, which fails every comparison, is caught before the cast.
  if (!(value > -kFar)) return -kFar;
  if (value > kFar) return kFar;
  const auto truncated = static_cast<int32_t>(value);
  // The cast cuts towards zero, which is too high for negative fractions: -2.5 becomes -2 and then
  // -3.
  return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}

Rect RectF::Rounded() const {
  return {RoundToPixel(left), RoundToPixel(top), RoundToPixel(right), RoundToPixel(bottom)};
}

Rect RectF::RoundedOut() const {
  return {FloorToPixel(left), FloorToPixel(top), CeilToPixel(right), CeilToPixel(bottom)};
}

std::optional<Rect> RectF::Exact() const {
  const Rect whole = RoundedOut();
  const RectF back = whole;
  // Rounding out moves any edge that is not whole: 1.5 comes back as 1 or 2. NaN differs from
  // everything and gives nothing too.
  if (back.left != left || back.top != top || back.right != right || back.bottom != bottom) return std::nullopt;
  return whole;
}

Matrix Matrix::Rotation(float degrees, PointF pivot) {
  // Quarter turns must map pixels onto pixels, which the library's nearly-zero results would spoil.
  const auto snap = [](double value) { return value > -1e-9 && value < 1e-9 ? 0.0f : static_cast<float>(value); };
  const double radians = degrees * std::numbers::pi / 180;
  const float sine = snap(std::sin(radians));
  const float cosine = snap(std::cos(radians));
  return Translation(pivot.x, pivot.y) * Matrix{cosine, -sine, sine, cosine} * Translation(-pivot.x, -pivot.y);
}

// Takes all four corners, because a rotation or a mirroring changes which of them lies outermost.
RectF Matrix::MapBounds(const RectF& rect) const {
  const PointF a = Map({rect.left, rect.top});
  const PointF b = Map({rect.right, rect.top});
  const PointF c = Map({rect.right, rect.bottom});
  const PointF d = Map({rect.left, rect.bottom});
  return {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
          std::max({a.y, b.y, c.y, d.y})};
}

std::optional<Matrix> Matrix::Inverted() const {
  const float determinant = xx * yy - xy * yx;
  // Refuses a matrix that flattens the plane, such as a scale of 0, and one whose determinant is
  // NaN.
  if (!(determinant > 1e-8f || determinant < -1e-8f)) return std::nullopt;
  return Matrix{yy / determinant, -xy / determinant, -yx / determinant, xx / determinant} * Translation(-dx, -dy);
}

Matrix Matrix::operator*(const Matrix& first) const {
  const PointF offset = Map({first.dx, first.dy});
  return {xx * first.xx + xy * first.yx,
          xx * first.xy + xy * first.yy,
          yx * first.xx + yy * first.yx,
          yx * first.xy + yy * first.yy,
          offset.x,
          offset.y};
}

}  // namespace gfx
