#include "gui/widgets/items/image_item.h"

namespace {

constexpr gfx::Color kOverlayWithoutPicture = 0xFFFFFFFF;

}  // namespace

CImageItem::CImageItem(CElement* parent) : CLabelWidget(parent) {
  base_ = CElement::Create(Inner());
  // Made after the base, so that it is drawn over it.
  overlay_ = CElement::Create(Inner());
}

void CImageItem::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  // Without a hover picture the overlay never shows.
  if (!style_.image.hover.IsSet()) overlay_->SetAlpha(0);
  SetBackgroundIfGiven(base_, style_.background.normal);
  UpdateVisualState();
}

void CImageItem::UpdateVisualState() {
  if (GetState() == WidgetState::kDisabled) {
    style_.image.disabled.ShowOn(base_);
    return;
  }
  if (hovered_) {
    if (style_.image.hover.IsSet()) {
      overlay_->SetAlpha(gfx::kOpaque);
      style_.image.hover.ShowOn(overlay_);
      return;
    }
    // The overlay turns white, but it stays transparent: without a hover picture, hovering changes nothing that shows.
    overlay_->SetBackgroundColor(kOverlayWithoutPicture);
    return;
  }
  overlay_->ShowImage(false);
  style_.image.normal.ShowOn(base_);
}

void CImageItem::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  const int32_t width = Inner()->GetWidth();
  base_->SetWidth(width);
  overlay_->SetWidth(width);
}

void CImageItem::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  const int32_t height = Inner()->GetHeight();
  base_->SetHeight(height);
  overlay_->SetHeight(height);
}
