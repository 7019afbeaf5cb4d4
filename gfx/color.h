// Colours and the integer arithmetic that blends them.
#pragma once

#include <array>
#include <cstdint>

namespace gfx {

// 0xAARRGGBB with straight alpha: what callers write.
using Color = uint32_t;
// The same layout with the channels multiplied by alpha: what bitmaps hold. An opaque one is also a Blt pixel.
using Pixel = uint32_t;

// Rows for red, green, blue and alpha; each has four factors and an offset on the 0..255 scale.
using ColorMatrix = std::array<float, 20>;

inline constexpr uint8_t kOpaque = 255;
inline constexpr Color kTransparent = 0;
inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kWhite = 0xFFFFFFFF;

constexpr uint32_t AlphaOf(Color color) { return color >> 24; }
constexpr uint32_t RedOf(Color color) { return (color >> 16) & 0xFF; }
constexpr uint32_t GreenOf(Color color) { return (color >> 8) & 0xFF; }
constexpr uint32_t BlueOf(Color color) { return color & 0xFF; }
constexpr Color Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
constexpr Color Rgb(uint32_t r, uint32_t g, uint32_t b) { return Argb(kOpaque, r, g, b); }
constexpr Color WithAlpha(Color color, uint8_t alpha) { return (color & 0x00FFFFFF) | uint32_t{alpha} << 24; }

// The four channels of a pixel in 16-bit lanes, so that one multiplication scales them all; and back.
inline constexpr uint64_t kPixelLanes = 0x00FF00FF00FF00FF;
constexpr uint64_t SpreadLanes(Pixel pixel) { return (pixel | uint64_t{pixel} << 24) & kPixelLanes; }
constexpr Pixel JoinLanes(uint64_t lanes) { return static_cast<Pixel>(lanes | lanes >> 24); }

// Multiplies all four channels by factor / 255, rounded.
constexpr Pixel ScalePixel(Pixel pixel, uint32_t factor) {
  constexpr uint64_t kHalfInEachLane = 0x0080008000800080;
  uint64_t lanes = SpreadLanes(pixel) * factor + kHalfInEachLane;
  lanes = ((lanes + ((lanes >> 8) & kPixelLanes)) >> 8) & kPixelLanes;
  return JoinLanes(lanes);
}

constexpr Pixel Premultiply(Color color) { return ScalePixel(color | kBlack, AlphaOf(color)); }

constexpr Color Unpremultiply(Pixel pixel) {
  const uint32_t alpha = AlphaOf(pixel);
  if (alpha == 0 || alpha == kOpaque) return pixel;
  const auto restore = [alpha](uint32_t channel) { return (channel * kOpaque + alpha / 2) / alpha; };
  return Argb(alpha, restore(RedOf(pixel)), restore(GreenOf(pixel)), restore(BlueOf(pixel)));
}

constexpr Pixel BlendOver(Pixel source, Pixel destination) {
  return source + ScalePixel(destination, kOpaque - AlphaOf(source));
}

}  // namespace gfx
