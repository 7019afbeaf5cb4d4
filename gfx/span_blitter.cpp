/*
 * Writes horizontal spans into a bitmap, from a colour, a gradient or source pixels. The
 * constructor turns the paint into integers once, so that the loops need no floats. Spans that
 * need no work per pixel go to the row functions; the others go through Shade or Filter and then
 * Put, which applies coverage and clip mask.
 */
#include "gfx/span_blitter.h"

#include <cmath>
#include <cstring>

#include "gfx/pixel_rows.h"

namespace gfx {
namespace {

constexpr int kMatrixFractionBits = 12;

// Tries the bits of the root from the top and keeps each whose square still fits. For 10, 4 is too
// much, 2 fits and 3 fits, so the result is 3, rounded down.
uint32_t SquareRoot(uint64_t value) {
  uint32_t root = 0;
  for (uint32_t bit = 1u << 30; bit != 0; bit >>= 1) {
    if (uint64_t{root | bit} * (root | bit) <= value) root |= bit;
  }
  return root;
}

}  // namespace

SpanBlitter::SpanBlitter(Bitmap& target, const Mask* clipMask, const Paint& paint, const Matrix& matrix)
    : target_(target), clipMask_(clipMask), color_(Premultiply(paint.color)) {
  if (const auto& gradient = paint.gradient) {
    // The length of a mapped horizontal unit, so a rotation leaves the radius as it is.
    const float scale = std::sqrt(matrix.xx * matrix.xx + matrix.yx * matrix.yx);
    const PointF center = matrix.Map(gradient->center);
    // Counted in half pixels, which makes pixel centres whole numbers: x + 0.5 becomes 2x + 1. The
    // radius is at least 1 because Shade divides by it.
    gradient_ = {{RoundToPixel(2 * center.x), RoundToPixel(2 * center.y)},
                 std::max(RoundToPixel(2 * gradient->radius * scale), 1),
                 Premultiply(gradient->inner),
                 Premultiply(gradient->outer)};
  }
  if (paint.colorMatrix) {
    colorMatrix_.emplace();
    std::ranges::transform(*paint.colorMatrix, colorMatrix_->begin(),
                           [](float factor) { return RoundToPixel(factor * (1 << kMatrixFractionBits)); });
  }
}

void SpanBlitter::Fill(int32_t x, int32_t y, int32_t count, uint8_t coverage) {
  // This way looks at neither clip mask nor gradient, and scales the colour once for the whole
  // span.
  if (IsPlain()) return BlendSolidRow(target_.Row(y) + x, count, ScalePixel(color_, coverage));
  for (int32_t i = 0; i < count; ++i) Put(x + i, y, Shade(x + i, y), coverage);
}

void SpanBlitter::FillThrough(int32_t x, int32_t y, int32_t count, const uint8_t* coverage) {
  if (!IsPlain()) {
    for (int32_t i = 0; i < count; ++i) Put(x + i, y, Shade(x + i, y), coverage[i]);
    return;
  }
  Pixel* row = target_.Row(y) + x;
  const Pixel color = color_;
  for (int32_t i = 0; i < count; ++i) {
    if (coverage[i] != 0) BlendPixel(row[i], ScalePixel(color, coverage[i]));
  }
}

void SpanBlitter::Copy(int32_t x, int32_t y, int32_t count, const Pixel* source, bool sourceIsOpaque) {
  const uint32_t alpha = AlphaOf(color_);
  Pixel* row = target_.Row(y) + x;
  // A mask or a colour matrix needs each pixel by itself. Without them the cheapest fitting row
  // function is taken, down to a plain copy, for which source and target must not overlap.
  if (clipMask_ || colorMatrix_) {
    for (int32_t i = 0; i < count; ++i) Put(x + i, y, Filter(source[i]), alpha);
  } else if (alpha != kOpaque) {
    BlendRow(row, count, source, alpha);
  } else if (sourceIsOpaque) {
    std::memcpy(row, source, count * sizeof(Pixel));
  } else {
    BlendRow(row, count, source);
  }
}

// With centre (10, 10.5) and radius 5, stored as (20, 21) and 10, pixel (12, 10) has dx 5 and dy
// 0, so `outward` is 5 * 255 / 10 = 127. Beyond the radius it stays at 255, the outer colour.
Pixel SpanBlitter::Shade(int32_t x, int32_t y) const {
  if (!gradient_) return color_;
  const int64_t dx = 2 * x + 1 - gradient_->center.x;
  const int64_t dy = 2 * y + 1 - gradient_->center.y;
  const auto outward = static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{SquareRoot(dx * dx + dy * dy)} * kOpaque / gradient_->radius, kOpaque));
  // The two factors add up to 255, so no channel of the sum can carry into its neighbour.
  const Pixel mixed = ScalePixel(gradient_->inner, kOpaque - outward) + ScalePixel(gradient_->outer, outward);
  return ScalePixel(mixed, AlphaOf(color_));
}

Pixel SpanBlitter::Filter(Pixel pixel) const {
  if (!colorMatrix_) return pixel;
  // The matrix is meant for straight alpha, so the pixel is converted before and after.
  const Color in = Unpremultiply(pixel);
  const auto channel = [&](size_t row) {
    const int32_t* m = colorMatrix_->data() + row * 5;
    // The offset has the same 12 fraction bits as the factors, and the last term rounds. A factor
    // of 0.5 is 2048, so 255 gives (522240 + 2048) >> 12 = 128.
    const int64_t sum = int64_t{m[0]} * RedOf(in) + int64_t{m[1]} * GreenOf(in) + int64_t{m[2]} * BlueOf(in) +
                        int64_t{m[3]} * AlphaOf(in) + m[4] + (1 << (kMatrixFractionBits - 1));
    return static_cast<uint32_t>(std::clamp<int64_t>(sum >> kMatrixFractionBits, 0, kOpaque));
  };
  return Premultiply(Argb(channel(3), channel(0), channel(1), channel(2)));
}

void SpanBlitter::Put(int32_t x, int32_t y, Pixel pixel, uint32_t coverage) {
  // Both scales end at 255, so full coverage under a full mask stays 255, and 128 under 128 gives
  // 64.
  if (clipMask_) coverage = coverage * *clipMask_->At(x, y) / kOpaque;
  BlendPixel(target_.Row(y)[x], ScalePixel(pixel, coverage));
}

}  // namespace gfx
