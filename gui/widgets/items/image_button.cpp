#include "gui/widgets/items/image_button.h"

void CImageButton::SetOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  UpdateVisualState();
}

// Every picture comes from the set of the normal one. The four ids stand for: off, off under the pointer or with the
// focus, on, and on under the pointer.
void CImageButton::ShowPictureOf(Look look, CElement* element) const {
  element->ShowImage(true);
  element->SetImageById(style_.image.normal.set, style_.image[look].id);
}

void CImageButton::UpdateVisualState() {
  const bool hasHoverPicture = style_.image.hover.IsSet();
  if (GetState() == WidgetState::kDisabled || IsDimmed()) {
    ShowPictureOf(on_ ? Look::kHover : Look::kNormal, base_);
    overlay_->ShowImage(false);
  } else if (hovered_) {
    if (!hasHoverPicture) return;
    ShowPictureOf(on_ ? Look::kHoverFocused : Look::kFocused, base_);
    overlay_->ShowImage(false);
  } else if (focused_) {
    ShowPictureOf(on_ ? Look::kHover : Look::kFocused, base_);
    if (on_) {
      overlay_->SetAlpha(gfx::kOpaque);
      ShowPictureOf(Look::kFocused, overlay_);
    } else {
      overlay_->ShowImage(false);
    }
  } else {
    ShowPictureOf(on_ ? Look::kHover : Look::kNormal, base_);
    overlay_->ShowImage(false);
  }
}

void CImageButton::Activate() {
  ReportActivate();
  UpdateVisualState();
}

void CImageButton::OnClick(const PointerEvent&) {
  if (GetState() != WidgetState::kNormal) return;
  Activate();
}
