#include "gui/runtime/input_dispatcher.h"

#include <cstdlib>
#include <utility>

#include "gui/runtime/application.h"
#include "platform/base/scope.h"

namespace {

// How far from the press a release still clicks.
constexpr int32_t kClickTolerance = 20;

PointerEvent EventFor(const CElement& receiver, gfx::Point point, CElement* hit) {
  return {point.x - receiver.GetScreenX(), point.y - receiver.GetScreenY(), hit};
}

}  // namespace

CInputDispatcher::CInputDispatcher() {
  GetApplication().AddPointerListener(this);
  GetApplication().AddKeyListener(&focusGroup_);
}

CElement* CInputDispatcher::HitTest(gfx::Point point) const {
  return inputRoot_ ? inputRoot_->HitTest(point.x, point.y, HitFilter::kPointerTargets) : nullptr;
}

bool CInputDispatcher::IsNearPress(gfx::Point point) const {
  return pressPosition_ && std::abs(point.x - pressPosition_->x) <= kClickTolerance &&
         std::abs(point.y - pressPosition_->y) <= kClickTolerance;
}

void CInputDispatcher::OnMove(gfx::Point point) {
  pressPosition_.reset();
  CElement* hit = HitTest(point);
  if (CElement* left = hovered_; left && left != hit) {
    hovered_ = nullptr;
    left->OnPointerLeave(EventFor(*left, point, left));
  }
  if (pressed_) {
    pressed_->OnDrag(EventFor(*pressed_, point, hit));
  } else if (hit) {
    hovered_ = hit;
    hit->OnPointerEnter(EventFor(*hit, point, hit));
  }
}

void CInputDispatcher::OnButtonDown(gfx::Point point) {
  CElement* hit = HitTest(point);
  if (!hit) return;
  pressed_ = hit;
  hit->OnButtonDown(EventFor(*hit, point, hit));
  pressPosition_ = point;
}

void CInputDispatcher::OnButtonUp(gfx::Point point) {
  const ScopeExit forgetPress([this] { pressPosition_.reset(); });
  CElement* pressed = pressed_;
  if (!pressed) return;
  pressed_ = nullptr;

  // Each handler may retire any of the three elements, which then ignores the rest.
  CElement* hit = HitTest(point);
  CElement* focused = focusGroup_.FindNeighbour(FocusNeighbour::kFocused);
  const bool focusIsElsewhere = focused && focused != pressed;
  if (focusIsElsewhere) focused->OnButtonUpElsewhere(EventFor(hit ? *hit : *focused, point, hit));
  pressed->OnButtonUp(EventFor(*pressed, point, hit));
  if (!IsNearPress(point)) return;
  if (focusIsElsewhere) focusGroup_.SetFocus(pressed);
  pressed->OnClick(EventFor(*pressed, point, hit));
}

void CInputDispatcher::ReleaseWithoutClick() {
  const ScopedValue noPress(pressPosition_, std::nullopt);
  OnButtonUp({});
  ClearHover();
}

// The element is told that it was left, or it would keep its hover look, should its page come back.
void CInputDispatcher::ClearHover() {
  if (CElement* left = std::exchange(hovered_, nullptr)) left->OnPointerLeave(EventFor(*left, {}, left));
}

void CInputDispatcher::OnSecondaryDown(gfx::Point point) {
  if (CElement* hit = HitTest(point)) pressed_ = hit;
}

void CInputDispatcher::OnSecondaryUp(gfx::Point point) {
  if (HitTest(point)) pressed_ = nullptr;
}

void CInputDispatcher::OnPointerState3(gfx::Point point) {
  if (CElement* hit = HitTest(point)) hit->OnPointerState3(EventFor(*hit, point, hit));
}

CInputDispatcher& GetInputDispatcher() {
  static auto& dispatcher = *new CInputDispatcher;
  return dispatcher;
}
