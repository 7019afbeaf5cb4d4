// How much of each pixel a shape covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"

namespace gfx {

// Holds one coverage byte per pixel of a rectangle, row by row, zero at first. At takes the
// coordinates of the bounds, not of the array, and does not check them, so callers must stay
// inside Bounds().
class Mask {
 public:
  Mask() = default;
  explicit Mask(const Rect& bounds)
      : bounds_(bounds.IsEmpty() ? Rect{} : bounds),
        coverage_(static_cast<size_t>(bounds_.Width()) * bounds_.Height()) {}

  const Rect& Bounds() const { return bounds_; }
  uint8_t* At(int32_t x, int32_t y) { return coverage_.data() + Offset(x, y); }
  const uint8_t* At(int32_t x, int32_t y) const { return coverage_.data() + Offset(x, y); }

 private:
  ptrdiff_t Offset(int32_t x, int32_t y) const {
    return static_cast<ptrdiff_t>(y - bounds_.top) * bounds_.Width() + (x - bounds_.left);
  }

  // Must stay declared before coverage_, whose size is computed from it during construction.
  Rect bounds_;
  std::vector<uint8_t> coverage_;
};

}  // namespace gfx
