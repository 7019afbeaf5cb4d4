#include "gfx/bitmap.h"

#include <cstdlib>
#include <utility>

#include "gfx/pixel_rows.h"

namespace gfx {

void Bitmap::Free::operator()(Pixel* pixels) const { std::free(pixels); }

std::optional<Bitmap> Bitmap::Create(int32_t width, int32_t height, Color color) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return std::nullopt;
  auto* pixels = static_cast<Pixel*>(std::malloc(sizeof(Pixel) * width * height));
  if (!pixels) return std::nullopt;
  Bitmap bitmap = Borrow(pixels, width, height);
  bitmap.owned_.reset(pixels);
  bitmap.Erase(color);
  bitmap.opaque_ = AlphaOf(color) == kOpaque;
  return bitmap;
}

Bitmap Bitmap::Borrow(Pixel* pixels, int32_t width, int32_t height) {
  Bitmap bitmap;
  bitmap.pixels_ = pixels;
  bitmap.width_ = width;
  bitmap.height_ = height;
  return bitmap;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  owned_ = std::move(other.owned_);
  pixels_ = std::exchange(other.pixels_, nullptr);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  opaque_ = std::exchange(other.opaque_, false);
  return *this;
}

void Bitmap::Erase(Color color, const Rect& area) {
  const Rect inside = area.Intersected(Bounds());
  const Pixel pixel = Premultiply(color);
  for (int32_t y = inside.top; y < inside.bottom; ++y) FillRow(Row(y) + inside.left, inside.Width(), pixel);
}

void Bitmap::CopyOpaquePixelsFrom(std::span<const uint32_t> source) {
  const size_t count = std::min(source.size(), Pixels().size());
  for (size_t i = 0; i < count; ++i) pixels_[i] = source[i] | kBlack;
  if (count == Pixels().size()) opaque_ = true;
}

}  // namespace gfx
