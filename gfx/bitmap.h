// A picture of premultiplied 32-bit pixels, in rows from the top with no padding between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace gfx {

class Bitmap {
 public:
  // No picture, layer or screen is larger; the limit keeps a hostile file from taking all memory.
  static constexpr int64_t kMaxPixels = 4096 * 4096;

  // A bitmap of one colour. Nothing when the size is not positive, above the limit, or memory is short.
  static std::optional<Bitmap> Create(int32_t width, int32_t height, Color color = kTransparent);
  // A view of width * height pixels that stay the caller's.
  static Bitmap Borrow(Pixel* pixels, int32_t width, int32_t height);

  Bitmap() = default;
  Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }
  Bitmap& operator=(Bitmap&& other) noexcept;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  bool IsEmpty() const { return pixels_ == nullptr; }

  // An opaque bitmap is copied rather than blended.
  bool IsOpaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }

  Pixel* Row(int32_t y) { return pixels_ + static_cast<ptrdiff_t>(y) * width_; }
  const Pixel* Row(int32_t y) const { return pixels_ + static_cast<ptrdiff_t>(y) * width_; }
  std::span<Pixel> Pixels() { return {pixels_, static_cast<size_t>(width_) * height_}; }
  std::span<const Pixel> Pixels() const { return {pixels_, static_cast<size_t>(width_) * height_}; }

  void Erase(Color color) { Erase(color, Bounds()); }
  void Erase(Color color, const Rect& area);
  // Takes Blt pixels, whose fourth byte means nothing, as opaque. What `source` does not reach stays as it is.
  void CopyOpaquePixelsFrom(std::span<const uint32_t> source);

 private:
  struct Free {
    void operator()(Pixel* pixels) const;
  };

  std::unique_ptr<Pixel, Free> owned_;
  Pixel* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool opaque_ = false;
};

}  // namespace gfx
