// The off-screen picture of one element.
//
// Most layers are empty or one flat colour, so pixels are allocated only when something is drawn over the background,
// and the surface remembers which part of it that was.
#pragma once

#include <span>

#include "gfx/canvas.h"

class CLayerSurface final : public gfx::Canvas {
 public:
  CLayerSurface(int32_t width, int32_t height) : gfx::Canvas(width, height), bounds_{0, 0, width, height} {}

  int32_t Width() const { return bounds_.right; }
  int32_t Height() const { return bounds_.bottom; }

  // `declaredOpaque` is the owner's promise to cover every pixel.
  void BeginPaint(gfx::Color background, bool keepContents, bool declaredOpaque);
  void EndPaint();
  bool IsBeingPainted() const { return painting_; }

  // Empty when there is no memory for them.
  std::span<gfx::Pixel> Pixels();

  // Everything outside this is transparent.
  gfx::Rect UsedArea() const;
  bool IsOpaque() const { return opaque_; }
  void DrawOnto(gfx::Canvas& canvas, gfx::Point position, const gfx::Paint& paint);

 private:
  gfx::Bitmap* BeginDrawing(const gfx::Rect& area, bool covers) override;
  // Allocates them, filled with the background, when there are none yet.
  bool HasPixels();

  const gfx::Rect bounds_;
  gfx::Bitmap bitmap_;
  gfx::Color background_ = gfx::kTransparent;
  gfx::Rect drawn_;
  bool opaque_ = false;
  bool painting_ = false;
};
