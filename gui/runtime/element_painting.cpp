// An element's layer: what goes into it, and when.
#include "gui/runtime/compositor.h"
#include "gui/runtime/element.h"
#include "gui/runtime/image_store.h"
#include "gui/runtime/layer_surface.h"
#include "gui/runtime/scene.h"
#include "platform/base/text.h"

void CElement::Invalidate() { GetCompositor().Invalidate(this); }

void CElement::ContentChanged() {
  NotifyListeners(ELEMENT_CHANGE_CONTENT);
  changed_ = true;
}

void CElement::AddDirtyRegion() { GetCompositor().AddDirtyRect(this); }

void CElement::DamageSubtree() {
  GetCompositor().AddDirtyRect(Scene::ToScreen(*this, Scene::SubtreeExtent(*this)));
  if (parent_) parent_->InvalidateAncestorCaches();
}

void CElement::DamageLayer() {
  GetCompositor().AddDirtyRect(Scene::ToScreen(*this, Scene::LayerExtent(*this)));
  if (parent_) parent_->InvalidateAncestorCaches();
}

void CElement::InvalidateAncestorCaches() {
  for (CElement* element = this; element; element = element->parent_) element->InvalidateCache();
}

void CElement::SetVisible(bool visible) {
  if (visible == visible_) return;
  SetCompositeProperty(visible_, visible);
  // A hidden subtree gives up its layers in the paint pass, and a shown one gets them back there.
  Invalidate();
  if (layout_) layout_->LayOut(this);
  if (parent_) parent_->RequestLayout();
}

void CElement::SetTurn(int32_t& field, int32_t value) {
  if (field == value) return;
  SetCompositeProperty(field, value);
  // Layers given up beside the screen may now be turned onto it.
  GetApplication().RequestEvent(APP_EVENT_REPAINT);
}

void CElement::SetHasLayer(bool hasLayer) {
  if (hasLayer == hasLayer_) return;
  hasLayer_ = hasLayer;
  DamageSubtree();
  DropLayer();
  InvalidateCache();
  GetApplication().RequestEvent(APP_EVENT_REPAINT);
}

void CElement::SetCached(bool cached) {
  if (cached == cached_) return;
  SetCompositeProperty(cached_, cached);
  cache_ = {};
  InvalidateCache();
}

void CElement::SetColorMatrix(const gfx::ColorMatrix& matrix) {
  if (colorMatrix_ && *colorMatrix_ == matrix) return;
  colorMatrix_ = std::make_unique<gfx::ColorMatrix>(matrix);
  if (hasColorMatrix_) DamageSubtree();
}

void CElement::SetImage(const gfx::Bitmap* image) { SetLayerProperty(image_, image, false); }

void CElement::SetImageById(const EFI_GUID& imageSet, uint16_t id) { SetImage(GetImageStore().LoadById(imageSet, id)); }

void CElement::SetImageByPath(std::u16string_view path) { SetImage(GetImageStore().LoadByPath(Narrow(path))); }

void CElement::SetImageFromPixels(std::span<const uint32_t> pixels, const EFI_GUID& key) {
  image_ = GetImageStore().SetFromPixels(pixels, width_, height_, key);
  Invalidate();
}

uint8_t CElement::GetEffectiveAlpha(const CElement* limit) const {
  uint32_t alpha = alpha_;
  for (const CElement* ancestor = parent_; ancestor && ancestor != limit; ancestor = ancestor->parent_) {
    alpha = alpha * ancestor->alpha_ / gfx::kOpaque;
  }
  return static_cast<uint8_t>(alpha);
}

gfx::Matrix CElement::GetRotationMatrix() const {
  return gfx::Matrix::Rotation(static_cast<float>(rotation_ % 360), {screen_.x + pivot_.x, screen_.y + pivot_.y});
}

bool CElement::IntersectsScreen() const {
  const CElement* screen = GetCompositor().GetScreenElement();
  return screen && GetScreenRect().Overlaps(screen->GetScreenRect());
}

bool CElement::IsOffScreen() const {
  const CElement* screen = GetCompositor().GetScreenElement();
  const gfx::Rect own = GetScreenRect();
  return screen && (std::max(own.left, own.right) < 0 || own.left > screen->width_ ||
                    std::max(own.top, own.bottom) < 0 || own.top > screen->height_);
}

void CElement::DropLayer() {
  // The owner may be painting into it right now.
  if (surface_ && surface_->IsBeingPainted()) return;
  surface_.reset();
  changed_ = true;
}

void CElement::ReleaseLayers() {
  if (surface_) DropLayer();
  for (CElement* child : Children()) child->ReleaseLayers();
}

std::span<gfx::Pixel> CElement::GetLayerPixels() {
  hasLayer_ = true;
  if (!surface_) surface_ = std::make_unique<CLayerSurface>(width_, height_);
  return surface_->Pixels();
}

void CElement::Paint() { PaintSubtree(false); }

// Hidden elements and those beside the screen hold no layers.
void CElement::PaintSubtree(bool turned) {
  // A turn can bring onto the screen what its rectangle places beside it.
  turned = turned || rotation_ % 360 != 0;
  if (!visible_ || (!turned && IsOffScreen())) return ReleaseLayers();
  if (changed_ && hasLayer_) PaintLayer();
  for (CElement* child : Children()) child->PaintSubtree(turned);
}

void CElement::PaintLayer() {
  changed_ = false;
  const gfx::Rect before = Scene::LayerExtent(*this);
  if (!surface_ || surface_->Width() != width_ || surface_->Height() != height_) {
    surface_ = std::make_unique<CLayerSurface>(width_, height_);
  }

  CLayerSurface& surface = *surface_;
  surface.BeginPaint(backgroundColor_, keepLayerContents_, layerOpaque_);
  if (scale_ != 1) surface.Scale(scale_, scale_);
  if (imageShown_ && image_) surface.DrawBitmapRect(*image_, {0, 0, width_, height_});
  if (owner_) owner_->Paint(surface);
  surface.EndPaint();

  GetCompositor().AddDirtyRect(Scene::ToScreen(*this, before.United(Scene::LayerExtent(*this))));
  InvalidateAncestorCaches();
}
