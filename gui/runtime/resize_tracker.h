// Resizes an element with the pointer. The limits bound its width (x) and its height (y).
#pragma once

#include "gui/runtime/drag_tracker.h"

class CResizeTracker final : public PointerTracker {
 public:
  explicit CResizeTracker(CElement* target = nullptr, DragAxis axis = DragAxis::kBoth) : PointerTracker(target, axis) {}

  void BeginResize();
  void EndResize() { StopTracking(); }

  void OnMove(gfx::Point pointer) override;

 private:
  gfx::Point startSize_;
};
