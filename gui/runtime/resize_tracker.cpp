/*
 * Sizes the target from its size at BeginResize plus the pointer's distance from press_, so
 * clamped moves add up to no drift.
 */
#include "gui/runtime/resize_tracker.h"

void CResizeTracker::BeginResize() {
  if (!target_) return;
  StartTracking();
  startSize_ = {target_->GetWidth(), target_->GetHeight()};
}

void CResizeTracker::OnMove(gfx::Point pointer) {
  CElement* target = target_;
  if (!IsTracking() || !target) return;
  // From width 200, pressed at x 50, a pointer at 80 asks for 230.
  const gfx::Point size = limits_.Clamp({startSize_.x + pointer.x - press_.x, startSize_.y + pointer.y - press_.y});
  if (axis_ != DragAxis::kVertical) target->SetWidth(size.x);
  if (axis_ != DragAxis::kHorizontal) target->SetHeight(size.y);
}
