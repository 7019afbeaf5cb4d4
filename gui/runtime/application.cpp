// The loops, with their events and periodic timers.
#include "gui/runtime/application.h"

#include <algorithm>

#include "engine/setup/dynamic_form_sets.h"
#include "gui/runtime/clock.h"
#include "gui/runtime/element_listener.h"
#include "gui/runtime/frame_timing.h"
#include "gui/runtime/upcalls.h"
#include "platform/base/scope.h"

namespace {

// After a long pause, such as a boot attempt, the ticks beyond these are dropped.
constexpr uint64_t kMaxCatchUpTicks = 10;

}  // namespace

void CApplication::Run() {
  exit_ = false;
  do {
    // What was read is answered on the screen first.
    if (!DrawAndPoll()) RunDeferredPageWork();
    ShowShellAfterReload();
    if (PackageChangesPending()) ApplyPendingPackageChanges();
    if (RefreshEventsPending()) ApplyRefreshEvents();
    GetListenerQueue().RunScheduled();
    RefCounted::DestroyRetired();
    if (pointerDevice_) pointerDevice_->EndPass();
    if (!exit_) DropPiledUpRepeats();
  } while (!exit_);
}

void CApplication::RunModal() {
  const uint64_t oldestUnknownToCallers = RefCounted::NextSerial();
  modalExit_ = false;
  do {
    DrawAndPoll();
    GetListenerQueue().RunScheduled();
    RefCounted::DestroyRetired(oldestUnknownToCallers);
    // A single pass belongs to work whose end may end setup; its repeats are dropped by the loop around it.
    if (!modalExit_ && !exit_ && !singlePass_) DropPiledUpRepeats();
    if (singlePass_) modalExit_ = true;
  } while (!modalExit_);
}

void CApplication::RunSinglePass() {
  const ScopedValue once(singlePass_, true);
  RunModal();
}

void CApplication::RunPaintPass() {
  PublishIfRequested(APP_EVENT_REPAINT);
  PublishIfRequested(APP_EVENT_COMPOSITE);
}

bool CApplication::DrawAndPoll() {
  PublishIfRequested(APP_EVENT_REPAINT);
  PublishIfRequested(APP_EVENT_COMPOSITE);
  TimeAnimationStep(requested_[APP_EVENT_ANIMATION_TICK]);
  PublishIfRequested(APP_EVENT_ANIMATION_TICK);
  const bool keys = PollKeyboard();
  const bool pointer = PollPointer();
  RunPeriodicTimers();
  return keys || pointer;
}

int32_t CApplication::Subscribe(CEventSubscriber* subscriber, APP_EVENT event, uint32_t parameter) {
  const auto slot = std::ranges::find(subscriptions_, nullptr, &Subscription::subscriber);
  if (slot == subscriptions_.end()) return kNoSlot;
  *slot = {subscriber, event, parameter};
  return static_cast<int32_t>(slot - subscriptions_.begin());
}

void CApplication::PublishIfRequested(APP_EVENT event) {
  if (std::exchange(requested_[event], false)) PublishEvent(event);
}

void CApplication::PublishEvent(APP_EVENT event) {
  for (const Subscription& entry : subscriptions_) {
    if (entry.subscriber && entry.event == event) entry.subscriber->OnEvent(event, entry.parameter);
  }
}

int32_t CApplication::AddPeriodicTimer(int32_t periodMs, void (*tick)()) {
  const auto slot = std::ranges::find(periodicTimers_, nullptr, &PeriodicTimer::tick);
  if (slot == periodicTimers_.end() || periodMs <= 0) return kNoSlot;
  *slot = {tick, periodMs, GetTimeMs()};
  return static_cast<int32_t>(slot - periodicTimers_.begin());
}

void CApplication::RunPeriodicTimers() {
  const uint64_t now = GetTimeMs();
  for (PeriodicTimer& timer : periodicTimers_) {
    if (!timer.tick || now < timer.lastTickMs) continue;
    // The time is booked first, or a tick that opens a modal loop would find itself due again in there.
    const uint64_t due = (now - timer.lastTickMs) / timer.periodMs;
    timer.lastTickMs += due * timer.periodMs;
    for (uint64_t i = 0; i < std::min(due, kMaxCatchUpTicks); ++i) timer.tick();
  }
}

CApplication& GetApplication() {
  static auto& application = *new CApplication;
  return application;
}
