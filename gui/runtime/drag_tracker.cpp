/*
 * Moves a target element with the pointer and averages the pointer's speed for use after the
 * release. BeginDrag records the press and where it gripped the target, each OnMove places the
 * target and stores a speed sample, and EndDrag stops listening and works out the velocity.
 */
#include "gui/runtime/drag_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "gui/runtime/application.h"
#include "gui/runtime/clock.h"
#include "platform/hardware/hardware.h"

namespace {

// A proportional drag over this many pixels moves the target by its own height.
constexpr int32_t kProportionalTravel = 456;
// A release this close to the press has no velocity.
constexpr int32_t kRestRadius = 10;

}  // namespace

// The upper bound is applied last, so it wins when the bounds cross: 5 with low 10 and high 8
// gives 8.
gfx::Point DragLimits::Clamp(gfx::Point point) const {
  const auto clamp = [](int32_t value, std::optional<int32_t> low, std::optional<int32_t> high) {
    return std::min(std::max(value, low.value_or(INT32_MIN)), high.value_or(INT32_MAX));
  };
  return {clamp(point.x, minX, maxX), clamp(point.y, minY, maxY)};
}

void MoveElement(CElement& element, DragAxis axis, gfx::Point position) {
  if (axis != DragAxis::kVertical) element.SetX(position.x);
  if (axis != DragAxis::kHorizontal) element.SetY(position.y);
}

PointerTracker::~PointerTracker() { StopTracking(); }

void PointerTracker::StartTracking() {
  press_ = GetApplication().GetPointerPosition();
  GetApplication().AddPointerListener(this);
  tracking_ = true;
}

void PointerTracker::StopTracking() {
  if (std::exchange(tracking_, false)) GetApplication().RemovePointerListener(this);
}

void CDragTracker::BeginDrag() {
  sampleCount_ = 0;
  if (!target_) return;
  StartTracking();
  offset_ = {target_->GetScreenX() - press_.x, target_->GetScreenY() - press_.y};
  lastSampleTime_ = ReadTimeStampCounter();
  lastSamplePoint_ = press_;
}

void CDragTracker::OnMove(gfx::Point pointer) {
  if (IsTracking() && target_) Follow(pointer);
  Sample(pointer);
}

void CDragTracker::Follow(gfx::Point pointer) {
  if (proportional_) {
    // Worked from the press, so rounding does not add up over the moves. With a height of 912, a
    // pointer 10 pixels below the press gives 912 * -10 / 456 = -20, and the target goes up by 20.
    pointer.y =
        press_.y + static_cast<int32_t>(int64_t{target_->GetHeight()} * (press_.y - pointer.y) / kProportionalTravel);
  }
  const gfx::Point origin{target_->GetScreenX() - target_->GetX(), target_->GetScreenY() - target_->GetY()};
  MoveElement(*target_, axis_, limits_.Clamp({pointer.x + offset_.x - origin.x, pointer.y + offset_.y - origin.y}));
}

void CDragTracker::Sample(gfx::Point pointer) {
  const uint64_t now = ReadTimeStampCounter();
  const uint64_t nanoseconds = GetTimeNs(now - lastSampleTime_);
  // A zero interval counts as 1 ms, which avoids a division by zero.
  const double seconds = nanoseconds == 0 ? 1e-3 : static_cast<double>(nanoseconds) / 1e9;
  // A ring of five: the sixth sample overwrites the first. The count keeps growing, so EndDrag can
  // tell whether every slot was filled.
  samples_[sampleCount_++ % samples_.size()] = {(pointer.x - lastSamplePoint_.x) / seconds,
                                                (pointer.y - lastSamplePoint_.y) / seconds};
  lastSampleTime_ = now;
  lastSamplePoint_ = pointer;
}

void CDragTracker::EndDrag() {
  StopTracking();
  velocity_ = {};
  // The samples are used up: a release without a press of its own must not fling again.
  if (std::exchange(sampleCount_, 0) < samples_.size()) return;
  const gfx::Point pointer = GetApplication().GetPointerPosition();
  // Measured from the press, so a long drag that returns to within 10 pixels on both axes has no
  // velocity either.
  if (std::abs(pointer.x - press_.x) <= kRestRadius && std::abs(pointer.y - press_.y) <= kRestRadius) return;
  for (const Velocity& sample : samples_) velocity_ = {velocity_.x + sample.x, velocity_.y + sample.y};
  velocity_ = {velocity_.x / samples_.size(), velocity_.y / samples_.size()};
}
