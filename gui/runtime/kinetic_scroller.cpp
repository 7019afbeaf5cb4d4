#include "gui/runtime/kinetic_scroller.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kDeceleration = 1400;  // pixels per second squared
constexpr double kMinFlingSeconds = 0.5;
// Two reports in quick succession can suggest any speed; no hand is faster than this.
constexpr double kMaxSpeed = 20'000;

int32_t WholeSpeed(double velocity) { return static_cast<int32_t>(std::clamp(velocity, -kMaxSpeed, kMaxSpeed)); }

int32_t FlingEnd(int32_t start, int32_t speed, int32_t snapStep) {
  const auto end = static_cast<int32_t>(start + double(speed) * std::abs(speed) / (2 * kDeceleration));
  if (snapStep == 0) return end;
  const int32_t step = speed < 0 ? -snapStep : snapStep;
  return step * ((end + step / 2) / step);
}

}  // namespace

void CKineticScroller::BeginDrag() {
  fling_.Stop();
  tracker_.BeginDrag();
}

void CKineticScroller::EndDrag() {
  tracker_.EndDrag();
  const CElement* target = tracker_.GetTarget();
  const gfx::Point speed{WholeSpeed(tracker_.GetVelocity().x), WholeSpeed(tracker_.GetVelocity().y)};
  const DragAxis axis = tracker_.GetAxis();
  const bool moving = (axis != DragAxis::kVertical && speed.x != 0) || (axis != DragAxis::kHorizontal && speed.y != 0);
  // Content that moved against a dragged thumb would otherwise be flung back the way it came.
  if (!target || !moving || tracker_.IsProportional()) return;

  flingStart_ = {target->GetX(), target->GetY()};
  flingEnd_ = {FlingEnd(flingStart_.x, speed.x, snapSteps_.x), FlingEnd(flingStart_.y, speed.y, snapSteps_.y)};
  const double seconds = std::max(std::max(std::abs(speed.x), std::abs(speed.y)) / kDeceleration, kMinFlingSeconds);
  fling_.SetDuration(static_cast<uint32_t>(seconds * 1000));
  fling_.Start();
}

void CKineticScroller::OnAnimationStep(uint32_t, double easedValue) {
  CElement* target = tracker_.GetTarget();
  if (!target) return fling_.Stop();
  const auto between = [easedValue](int32_t start, int32_t end) {
    return static_cast<int32_t>(start + (end - start) * easedValue);
  };
  MoveElement(*target, tracker_.GetAxis(),
              flingLimits_.Clamp({between(flingStart_.x, flingEnd_.x), between(flingStart_.y, flingEnd_.y)}));
}
