// How a shape or a text is drawn. Written with designated initialisers: `Paint{.color = red, .antiAlias = true}`.
#pragma once

#include <optional>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace gfx {

class Typeface;

enum class PaintStyle : uint8_t { kFill, kStroke };
enum class TextAlign : uint8_t { kLeft, kCenter, kRight };

enum class BlurStyle : uint8_t {
  kNormal,  // soft on both sides of the edge: a glow
  kOuter,   // soft outside and nothing inside: a shadow
};

struct Blur {
  int32_t radius = 0;  // not positive: no blur
  BlurStyle style = BlurStyle::kNormal;
  bool operator==(const Blur&) const = default;
};

struct RadialGradient {
  PointF center;
  float radius = 0;
  Color inner = kBlack;
  Color outer = kTransparent;
};

struct Paint {
  Color color = kBlack;  // bitmaps and gradients take only its alpha
  bool antiAlias = false;
  PaintStyle style = PaintStyle::kFill;
  float strokeWidth = 0;  // 0: a hairline
  Blur blur = {};
  std::optional<RadialGradient> gradient = {};
  const ColorMatrix* colorMatrix = nullptr;  // for bitmaps
  int32_t textSize = 12;                     // pixels to the em
  Typeface* typeface = nullptr;              // null: the default one
  TextAlign textAlign = TextAlign::kLeft;
};

}  // namespace gfx
