/*
 * Shows a picture on one of two stacked layers and animates the change to another. SetImage puts
 * the new picture on the current layer, then StartTransition puts the old one on the layer above
 * and starts the animation. Each step moves or widens the current layer, and the finish restores
 * its resting geometry and hides the old layer.
 */
#include "gui/widgets/displays/animated_image.h"
#include "gui/widgets/element_tree.h"

#include <algorithm>

CAnimatedImage::CAnimatedImage(CElement* parent) : CLabelWidget(parent) {
  current_ = CElement::Create(Inner());
  // Made after the current picture, so that the old one lies over it while it fades.
  previous_ = CElement::Create(Inner());
}

void CAnimatedImage::ShowImageOn(CElement* layer, uint16_t id) const {
  // An id of 0 leaves the layer with whatever it showed before.
  if (id == 0) return;
  layer->ShowImage(true);
  layer->SetImageById(style_.image.normal.set, id);
}

void CAnimatedImage::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  // The two layers carry the picture; on the widget's own element it would show behind them as
  // they move.
  GetElement()->ShowImage(false);
  ShowImageOn(current_, style_.image.normal.id);
  ShowImageOn(previous_, style_.image.normal.id);
  previous_->SetVisible(false);
}

void CAnimatedImage::SetImage(uint16_t id) {
  style_.image.normal.id = id;
  ShowImageOn(current_, id);
}

void CAnimatedImage::StartTransition(uint16_t previousId, Transition transition) {
  // A transition under way ends first, which puts the current picture back in its place.
  if (animation_.IsRunning()) {
    animation_.Stop();
    OnAnimationFinish(kOwnAnimation);
  }
  transition_ = transition;
  ShowImageOn(previous_, previousId);
  current_->SetVisible(true);
  previous_->SetVisible(true);
  // The steps overwrite this width or position, so it is noted while the layer is at rest. Read in
  // the middle of a zoom, a width of 200 might be taken for 100.
  if (transition_ == Transition::kZoom) {
    fullWidth_ = current_->GetWidth();
  } else {
    restPosition_ = PositionOf(current_);
  }
  animation_.Start();
}

void CAnimatedImage::OnAnimationStep(uint32_t animationId, double easedValue) {
  if (animationId != kOwnAnimation) return CWidget::OnAnimationStep(animationId, easedValue);
  const double t = std::clamp(easedValue, 0.0, 1.0);
  const auto fade = static_cast<uint8_t>(std::min(255.0, 255.0 * t));
  current_->SetAlpha(gfx::kOpaque);
  if (transition_ == Transition::kZoom) {
    // A zoom does not fade: the old picture is gone from the first step.
    previous_->SetAlpha(0);
    current_->SetWidth(static_cast<int32_t>(fullWidth_ * t));
    return;
  }
  // At t = 0.25 fade is 63, so the old picture has alpha 192. The new one starts a full width to
  // the right of its resting place.
  previous_->SetAlpha(static_cast<uint8_t>(255 - fade));
  const gfx::Point start{restPosition_.x + current_->GetWidth(), restPosition_.y};
  SetPosition(current_, Interpolate(start, restPosition_, t));
}

void CAnimatedImage::OnAnimationFinish(uint32_t animationId) {
  if (animationId != kOwnAnimation) return;
  current_->SetAlpha(gfx::kOpaque);
  previous_->SetAlpha(0);
  current_->SetVisible(true);
  previous_->SetVisible(false);
  if (transition_ == Transition::kZoom) {
    current_->SetWidth(fullWidth_);
  } else {
    SetPosition(current_, restPosition_);
  }
}

void CAnimatedImage::UpdateVisualState() {
  // While disabled or hovered, the layer keeps the picture it has.
  if (GetState() == WidgetState::kDisabled || hovered_) return;
  ShowImageOn(current_, style_.image.normal.id);
}

void CAnimatedImage::OnClick(const PointerEvent&) {
  // A picture takes no focus, yet a click on it asks for what it shows to change.
  if (GetState() != WidgetState::kNormal || !HasContext()) return;
  Report({EVENT_ACTIVATE});
}

void CAnimatedImage::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  const int32_t width = Inner()->GetWidth();
  current_->SetWidth(width);
  previous_->SetWidth(width);
  // Also updated here so that a zoom under way grows to the new width and ends on it.
  fullWidth_ = width;
}

void CAnimatedImage::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  const int32_t height = Inner()->GetHeight();
  current_->SetHeight(height);
  previous_->SetHeight(height);
}
