#include "gui/runtime/layer_surface.h"

void CLayerSurface::BeginPaint(gfx::Color background, bool keepContents, bool declaredOpaque) {
  painting_ = true;
  Save();
  if (keepContents) {
    Fill({.color = background});
  } else {
    bitmap_.Erase(background, background == background_ ? drawn_ : bounds_);
    background_ = background;
    drawn_ = {};
    opaque_ = gfx::AlphaOf(background) == gfx::kOpaque;
  }
  if (declaredOpaque) BeginDrawing(bounds_, true);
}

void CLayerSurface::EndPaint() {
  Restore();
  painting_ = false;
}

gfx::Bitmap* CLayerSurface::BeginDrawing(const gfx::Rect& area, bool covers) {
  if (bitmap_.IsEmpty()) {
    auto bitmap = gfx::Bitmap::Create(Width(), Height(), background_);
    if (!bitmap) return nullptr;
    bitmap_ = std::move(*bitmap);
  }
  drawn_ = drawn_.United(area);
  opaque_ = opaque_ || (covers && area == bounds_);
  return &bitmap_;
}

std::span<gfx::Pixel> CLayerSurface::Pixels() {
  BeginDrawing(bounds_, false);
  return bitmap_.Pixels();
}

gfx::Rect CLayerSurface::UsedArea() const { return gfx::AlphaOf(background_) != 0 ? bounds_ : drawn_; }

void CLayerSurface::DrawOnto(gfx::Canvas& canvas, gfx::Point position, const gfx::Paint& paint) {
  const gfx::Rect source = UsedArea();
  const gfx::Rect destination = source.Moved(position.x, position.y);
  if (paint.colorMatrix) BeginDrawing(source, false);
  if (drawn_.IsEmpty()) {
    const auto alpha = static_cast<uint8_t>(gfx::AlphaOf(background_) * gfx::AlphaOf(paint.color) / gfx::kOpaque);
    return canvas.DrawRect(destination, {.color = gfx::WithAlpha(background_, alpha), .antiAlias = true});
  }
  bitmap_.SetOpaque(opaque_);
  canvas.DrawBitmapRect(bitmap_, source, destination, paint);
}
