// Moves an element with the pointer, and measures how fast the pointer went.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/runtime/element.h"
#include "gui/runtime/input_listeners.h"

enum class DragAxis : uint8_t { kHorizontal, kVertical, kBoth };

// Bounds of a position relative to the parent, or of a size.
struct DragLimits {
  std::optional<int32_t> minX = {};
  std::optional<int32_t> minY = {};
  std::optional<int32_t> maxX = {};
  std::optional<int32_t> maxY = {};

  gfx::Point Clamp(gfx::Point point) const;
};

// What the trackers share: an element, the axes and bounds of its change, and a place among the pointer listeners.
class PointerTracker : public CPointerListener {
 public:
  PointerTracker(CElement* target, DragAxis axis) : target_(target), axis_(axis) {}
  PointerTracker(const PointerTracker&) = delete;
  PointerTracker& operator=(const PointerTracker&) = delete;

  CElement* GetTarget() const { return target_; }
  void SetTarget(CElement* target) { target_ = target; }
  DragAxis GetAxis() const { return axis_; }
  void SetAxis(DragAxis axis) { axis_ = axis; }
  const DragLimits& GetLimits() const { return limits_; }
  void SetLimits(const DragLimits& limits) { limits_ = limits; }
  bool IsTracking() const { return tracking_; }

 protected:
  ~PointerTracker();

  void StartTracking();
  void StopTracking();

  Weak<CElement> target_;
  DragAxis axis_;
  DragLimits limits_;
  gfx::Point press_;

 private:
  bool tracking_ = false;
};

// Along the axes that `axis` allows.
void MoveElement(CElement& element, DragAxis axis, gfx::Point position);

class CDragTracker final : public PointerTracker {
 public:
  // Pixels to the second.
  struct Velocity {
    double x = 0;
    double y = 0;
  };

  explicit CDragTracker(CElement* target = nullptr, DragAxis axis = DragAxis::kBoth) : PointerTracker(target, axis) {}

  // As when dragging the thumb of a scroll bar: the target moves against the pointer, in proportion to its height.
  bool IsProportional() const { return proportional_; }
  void SetProportional(bool proportional) { proportional_ = proportional; }

  void BeginDrag();
  void EndDrag();
  // At the last EndDrag; zero after a drag too short to tell.
  Velocity GetVelocity() const { return velocity_; }

  void OnMove(gfx::Point pointer) override;

 private:
  void Follow(gfx::Point pointer);
  void Sample(gfx::Point pointer);

  gfx::Point offset_;
  bool proportional_ = false;
  uint64_t lastSampleTime_ = 0;
  gfx::Point lastSamplePoint_;
  std::array<Velocity, 5> samples_ = {};
  size_t sampleCount_ = 0;
  Velocity velocity_;
};
