// Puts horizontal runs of one drawing into a bitmap, applying the paint and the clip mask. The runs lie inside the
// clip.
#pragma once

#include <array>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/mask.h"
#include "gfx/paint.h"

namespace gfx {

class SpanBlitter {
 public:
  SpanBlitter(Bitmap& target, const Mask* clipMask, const Paint& paint, const Matrix& matrix);

  // The paint's colour or gradient, at one coverage or at one for each pixel.
  void Fill(int32_t x, int32_t y, int32_t count, uint8_t coverage = kOpaque);
  void FillThrough(int32_t x, int32_t y, int32_t count, const uint8_t* coverage);
  // Pixels of a bitmap, under the paint's alpha and colour matrix.
  void Copy(int32_t x, int32_t y, int32_t count, const Pixel* source, bool sourceIsOpaque);

 private:
  // In device space, measured in half pixels so that pixel centres are whole numbers.
  struct Gradient {
    Point center;
    int32_t radius;
    Pixel inner;
    Pixel outer;
  };

  bool IsPlain() const { return !clipMask_ && !gradient_; }
  Pixel Shade(int32_t x, int32_t y) const;
  Pixel Filter(Pixel pixel) const;
  void Put(int32_t x, int32_t y, Pixel pixel, uint32_t coverage);

  Bitmap& target_;
  const Mask* clipMask_;
  Pixel color_;
  std::optional<Gradient> gradient_;
  std::optional<std::array<int32_t, 20>> colorMatrix_;  // fixed-point
};

}  // namespace gfx
