// Points, rectangles and affine transforms. Rectangles exclude their right and bottom edges.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace gfx {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static constexpr Rect FromSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x, y, x + width, y + height};
  }

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr bool Contains(const Rect& other) const {
    return !other.IsEmpty() && other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
  }
  constexpr bool Overlaps(const Rect& other) const { return !Intersected(other).IsEmpty(); }

  constexpr Rect Moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr Rect Grown(int32_t margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }
  constexpr Rect Intersected(const Rect& other) const {
    const Rect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                      std::min(bottom, other.bottom)};
    return common.IsEmpty() ? Rect{} : common;
  }
  constexpr Rect United(const Rect& other) const {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }

  bool operator==(const Rect&) const = default;
};

// The float types are made from any arithmetic type, as most callers work in whole pixels.
struct PointF {
  float x = 0;
  float y = 0;

  constexpr PointF() = default;
  constexpr PointF(auto px, auto py) : x(static_cast<float>(px)), y(static_cast<float>(py)) {}
};

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  constexpr RectF() = default;
  constexpr RectF(auto l, auto t, auto r, auto b)
      : left(static_cast<float>(l)),
        top(static_cast<float>(t)),
        right(static_cast<float>(r)),
        bottom(static_cast<float>(b)) {}
  constexpr RectF(const Rect& rect) : RectF(rect.left, rect.top, rect.right, rect.bottom) {}

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return !(left < right && top < bottom); }
  constexpr RectF Grown(float margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }

  Rect Rounded() const;
  // The smallest rectangle of whole pixels that holds this one.
  Rect RoundedOut() const;
  // The same rectangle when all its edges lie between pixels.
  std::optional<Rect> Exact() const;
};

// Maps (x, y) to (xx * x + xy * y + dx, yx * x + yy * y + dy).
struct Matrix {
  float xx = 1;
  float xy = 0;
  float yx = 0;
  float yy = 1;
  float dx = 0;
  float dy = 0;

  static constexpr Matrix Translation(float x, float y) { return {.dx = x, .dy = y}; }
  static constexpr Matrix Scaling(float x, float y) { return {.xx = x, .yy = y}; }
  // Clockwise on the screen.
  static Matrix Rotation(float degrees, PointF pivot);

  constexpr bool IsAxisAligned() const { return xy == 0 && yx == 0; }
  constexpr bool IsTranslation() const { return IsAxisAligned() && xx == 1 && yy == 1; }
  constexpr PointF Map(PointF p) const { return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy}; }
  RectF MapBounds(const RectF& rect) const;
  std::optional<Matrix> Inverted() const;

  // `first` is applied first.
  Matrix operator*(const Matrix& first) const;
};

// Rounds down; what is not a number, or too large to be a place on any screen, is cut to a harmless value.
int32_t FloorToPixel(float value);
inline int32_t CeilToPixel(float value) { return -FloorToPixel(-value); }
inline int32_t RoundToPixel(float value) { return FloorToPixel(value + 0.5f); }

}  // namespace gfx
