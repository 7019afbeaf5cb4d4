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

bool CLayerSurface::HasPixels() {
  if (bitmap_.IsEmpty()) {
    auto bitmap = gfx::Bitmap::Create(Width(), Height(), background_);
    if (!bitmap) return false;
    bitmap_ = std::move(*bitmap);
  }
  return true;
}

gfx::Bitmap* CLayerSurface::BeginDrawing(const gfx::Rect& area, bool covers) {
  if (!HasPixels()) return nullptr;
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
  // A flat layer is drawn as a rectangle, except through a colour matrix, which only bitmaps take. The pixels that this
  // needs leave the layer flat: the next frame, or one repainted from scratch, draws it the same way.
  if (drawn_.IsEmpty() && !paint.colorMatrix) {
    const auto alpha = static_cast<uint8_t>(gfx::AlphaOf(background_) * gfx::AlphaOf(paint.color) / gfx::kOpaque);
    return canvas.DrawRect(destination, {.color = gfx::WithAlpha(background_, alpha), .antiAlias = true});
  }
  if (!HasPixels()) return;
  bitmap_.SetOpaque(opaque_);
  canvas.DrawBitmapRect(bitmap_, source, destination, paint);
}
