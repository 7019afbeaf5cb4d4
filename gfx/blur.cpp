/*
 * Blurs with running sums: each line of samples is copied to a padded scratch line, and a window
 * slides along the copy while averages are written back in place. BoxBlurPlane works on one byte
 * per pixel, so the same code serves a one-byte mask and each colour channel of a bitmap. BlurMask
 * first enlarges the mask to make room for the spread, then runs two passes over it. BoxBlurArgb
 * runs one pass per colour channel and sets alpha afterwards.
 */
#include "gfx/blur.h"

#include <cstring>
#include <vector>

namespace gfx {
namespace {

// Blurs one byte of each pixel, along the rows and then along the columns.
void BoxBlurPlane(uint8_t* plane, int32_t width, int32_t height, ptrdiff_t pixelSize, int32_t radius) {
  if (radius <= 0) return;
  const int32_t window = 2 * radius + 1;
  // A sum is at most window * kOpaque, so the table has an entry for each one and the inner loop
  // needs no division.
  std::vector<uint8_t> quotients(static_cast<size_t>(window) * (kOpaque + 1));
  for (size_t sum = 0; sum < quotients.size(); ++sum) quotients[sum] = static_cast<uint8_t>(sum / window);

  // A padded line takes radius + count + radius + 1 bytes, which is count + window.
  std::vector<uint8_t> scratch(std::max(width, height) + window);
  const auto blurLine = [&](uint8_t* line, int32_t count, ptrdiff_t step) {
    uint8_t* padded = scratch.data();
    std::memset(padded, line[0], radius);
    for (int32_t i = 0; i < count; ++i) padded[radius + i] = line[i * step];
    // The extra byte is for the last step, which reads padded[count - 1 + window] after the final
    // average is stored.
    std::memset(padded + radius + count, line[(count - 1) * step], radius + 1);

    int32_t sum = 0;
    for (int32_t i = 0; i < window; ++i) sum += padded[i];
    for (int32_t i = 0; i < count; ++i) {
      line[i * step] = quotients[sum];
      sum += padded[i + window] - padded[i];
    }
  };
  const ptrdiff_t rowSize = width * pixelSize;
  for (int32_t y = 0; y < height; ++y) blurLine(plane + y * rowSize, width, pixelSize);
  for (int32_t x = 0; x < width; ++x) blurLine(plane + x * pixelSize, height, rowSize);
}

}  // namespace

Mask BlurMask(const Mask& mask, const Blur& blur) {
  const Rect& sharp = mask.Bounds();
  if (blur.radius <= 0 || sharp.IsEmpty()) return mask;

  Mask soft(sharp.Grown(blur.radius));
  for (int32_t y = sharp.top; y < sharp.bottom; ++y) {
    std::memcpy(soft.At(sharp.left, y), mask.At(sharp.left, y), sharp.Width());
  }
  // Two boxes in a row are round enough to the eye.
  const Rect& all = soft.Bounds();
  // The halves add up to the margin added above: a radius of 5 runs as 2 and 3. A radius of 1 runs
  // as 0, which returns at once, and 1.
  for (const int32_t radius : {blur.radius / 2, blur.radius - blur.radius / 2}) {
    BoxBlurPlane(soft.At(all.left, all.top), all.Width(), all.Height(), 1, radius);
  }

  // The outer style keeps the blur only outside the shape: full coverage in the sharp mask gives
  // 0, none leaves the blur unchanged.
  if (blur.style == BlurStyle::kOuter) {
    for (int32_t y = sharp.top; y < sharp.bottom; ++y) {
      for (int32_t x = sharp.left; x < sharp.right; ++x) {
        *soft.At(x, y) = static_cast<uint8_t>(*soft.At(x, y) * (kOpaque - *mask.At(x, y)) / kOpaque);
      }
    }
  }
  return soft;
}

void BoxBlurArgb(Bitmap& bitmap, int32_t radius) {
  if (bitmap.IsEmpty()) return;
  constexpr int kColorChannels = 3;
  auto* bytes = reinterpret_cast<uint8_t*>(bitmap.Row(0));
  for (int channel = 0; channel < kColorChannels; ++channel) {
    BoxBlurPlane(bytes + channel, bitmap.Width(), bitmap.Height(), sizeof(Pixel), radius);
  }
  for (Pixel& pixel : bitmap.Pixels()) pixel |= kBlack;
}

}  // namespace gfx
