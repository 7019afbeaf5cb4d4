/*
 * Hands out slots of two fixed tables and counts them down on each tick. A TimerHandle points
 * straight at its slot and frees it on Stop; the target is held weakly, so a slot whose target is
 * gone stays taken but calls nothing.
 */
#include "gui/runtime/timer_manager.h"

#include <algorithm>

#include "gui/runtime/application.h"

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this == &other) return *this;
  Stop();
  timer_ = std::exchange(other.timer_, nullptr);
  return *this;
}

void TimerHandle::Stop() {
  // The handle lets go before the slot is cleared, so a second Stop finds nothing to do.
  if (timer_) *std::exchange(timer_, nullptr) = {};
}

void TimerHandle::SetElement(CElement* element) {
  if (timer_) timer_->target = element;
}

CTimerManager::CTimerManager() {
  GetApplication().AddPeriodicTimer(kTickMs, [] { GetTimerManager().Tick(); });
}

TimerHandle CTimerManager::Add(Table& table, RefCounted* target, int32_t period,
                               std::function<void(RefCounted&)> fire) {
  TimerHandle handle;
  const auto timer = std::ranges::find(table, false, &Timer::active);
  // With all 64 slots taken the caller gets an inactive handle.
  if (timer == table.end()) return handle;
  *timer = {true, period, period, target, std::move(fire)};
  handle.timer_ = &*timer;
  return handle;
}

TimerHandle CTimerManager::AddElementTimer(CElement* element, int32_t periodTicks, int32_t timerId) {
  return Add(elementTimers_, element, periodTicks,
             [timerId](RefCounted& target) { static_cast<CElement&>(target).OnTimer(timerId); });
}

TimerHandle CTimerManager::AddCallbackTimer(RefCounted* owner, int32_t periodTicks, std::function<void()> tick) {
  return Add(callbackTimers_, owner, periodTicks, [tick = std::move(tick)](RefCounted&) { tick(); });
}

void CTimerManager::Tick() {
  for (Table* table : {&elementTimers_, &callbackTimers_}) {
    for (Timer& timer : *table) {
      // A period of 3 fires on the third tick, then every third. A period of zero or less never
      // fires.
      if (!timer.active || timer.period <= 0 || --timer.countdown > 0) continue;
      timer.countdown = timer.period;
      // A copy, as the timer may be stopped from inside.
      if (const auto fire = timer.fire; timer.target) fire(*timer.target);
    }
  }
}

CTimerManager& GetTimerManager() {
  // Never destroyed, so handles that die during exit still point at existing slots.
  static auto& manager = *new CTimerManager;
  return manager;
}
