// Box blurs by running sums, whose cost does not grow with the radius.
#pragma once

#include "gfx/bitmap.h"
#include "gfx/mask.h"
#include "gfx/paint.h"

namespace gfx {

// The result reaches `blur.radius` pixels beyond the mask.
Mask BlurMask(const Mask& mask, const Blur& blur);

// Averages each pixel over a square of 2 * radius + 1, repeating the edges. The result is opaque.
void BoxBlurArgb(Bitmap& bitmap, int32_t radius);

}  // namespace gfx
