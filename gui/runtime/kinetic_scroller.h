// A drag that goes on after the release, slowing to a stop.
#pragma once

#include "gui/runtime/animation.h"
#include "gui/runtime/drag_tracker.h"

class CKineticScroller final : public CAnimationListener {
 public:
  explicit CKineticScroller(DragAxis axis, CElement* target = nullptr) : tracker_(target, axis) {}

  // The target and the axes are those of both the drag and the fling.
  void SetTarget(CElement* target) { tracker_.SetTarget(target); }
  void SetAxis(DragAxis axis) { tracker_.SetAxis(axis); }
  void SetDragLimits(const DragLimits& limits) { tracker_.SetLimits(limits); }
  void SetFlingLimits(const DragLimits& limits) { flingLimits_ = limits; }
  bool IsThumbDrag() const { return tracker_.IsProportional(); }
  void SetThumbDrag(bool on) { tracker_.SetProportional(on); }
  // A fling ends on a multiple of each step that is not 0.
  void SetSnapSteps(gfx::Point steps) { snapSteps_ = steps; }
  bool IsDragging() const { return tracker_.IsTracking(); }

  void BeginDrag();
  void EndDrag();
  void StopFling() { fling_.Stop(); }

  void OnAnimationStep(uint32_t animationId, double easedValue) override;

 private:
  CDragTracker tracker_;
  CAnimation fling_{this, 0, EaseOutQuad};
  DragLimits flingLimits_;
  gfx::Point snapSteps_;
  gfx::Point flingStart_;
  gfx::Point flingEnd_;
};
