/*
 * Runs animations from a fixed table of slots, driven by the tick event. Start and Resume take a
 * slot and request a tick; each tick advances the animations in the table and requests the next
 * one, so ticking ceases once the table is empty. Stopping, finishing or destroying an animation
 * gives its slot back.
 */
#include "gui/runtime/animation.h"

#include <algorithm>
#include <utility>

#include "gui/runtime/clock.h"

CAnimation::~CAnimation() { CAnimationManager::Remove(*this); }

// The direction is kept: a restart during the way back of an auto-reversing animation runs
// backwards again.
void CAnimation::Start() {
  startMs_ = GetTimeMs();
  pausedMs_.reset();
  running_ = true;
  GetAnimationManager().Add(*this);
  if (listener_) listener_->OnAnimationStart(id_);
}

void CAnimation::Stop() {
  // Only a running animation records the pause, so a second Stop does not move it, and Resume does
  // nothing after a normal finish.
  if (std::exchange(running_, false)) pausedMs_ = GetTimeMs();
  CAnimationManager::Remove(*this);
}

void CAnimation::Resume() {
  if (!pausedMs_) return;
  // Shifts the start by the length of the pause: started at 1000, stopped at 1400 and resumed at
  // 2000, it starts at 1600 and is still 400 in.
  startMs_ += GetTimeMs() - *std::exchange(pausedMs_, std::nullopt);
  running_ = true;
  GetAnimationManager().Add(*this);
}

void CAnimation::Advance(uint64_t nowMs) {
  // A listener may start an animation after this tick took its time; the min then gives 0 instead
  // of an unsigned wrap.
  const uint64_t elapsed = nowMs - std::min(startMs_, nowMs);
  // A duration of 0 finishes at once, which also avoids dividing by it.
  const bool finished = elapsed >= durationMs_;
  const double share = finished ? 1 : static_cast<double>(elapsed) / durationMs_;
  const double value = easing_(reverse_ ? 1 - share : share);

  // Settled before the listener hears of it, so that the listener can start, stop or destroy the animation.
  if (finished && (autoReverse_ || repeat_)) {
    // Flips the direction only with autoReverse_, which thus loops even without repeat_.
    reverse_ = reverse_ != autoReverse_;
    startMs_ = nowMs;
  } else if (finished) {
    running_ = false;
    CAnimationManager::Remove(*this);
  }
  CAnimationListener* listener = listener_;
  const uint32_t id = id_;
  if (!listener) return;
  listener->OnAnimationStep(id, value);
  if (finished) listener->OnAnimationFinish(id);
}

CAnimationManager::CAnimationManager() { GetApplication().Subscribe(this, APP_EVENT_ANIMATION_TICK, 0); }

void CAnimationManager::Add(CAnimation& animation) {
  if (!animation.slot_) {
    const auto slot = std::ranges::find(slots_, nullptr);
    if (slot == slots_.end()) return;
    animation.slot_ = &*slot;
    *slot = &animation;
  }
  GetApplication().RequestEvent(APP_EVENT_ANIMATION_TICK);
}

void CAnimationManager::Remove(CAnimation& animation) {
  if (animation.slot_) *std::exchange(animation.slot_, nullptr) = nullptr;
}

void CAnimationManager::OnEvent(APP_EVENT, uint32_t) {
  const uint64_t now = GetTimeMs();
  for (CAnimation* animation : slots_) {
    if (!animation) continue;
    // Requested before Advance, so that a modal loop opened by a listener keeps animating.
    GetApplication().RequestEvent(APP_EVENT_ANIMATION_TICK);
    animation->Advance(now);
  }
}

CAnimationManager& GetAnimationManager() {
  static auto& manager = *new CAnimationManager;
  return manager;
}
