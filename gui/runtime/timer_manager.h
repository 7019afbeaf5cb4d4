// Coarse timers, counted in ticks of 100 ms and run by the event loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "gui/runtime/element.h"

// A running timer. It stops when its handle is destroyed or assigned to.
class [[nodiscard]] TimerHandle {
 public:
  TimerHandle() = default;
  TimerHandle(TimerHandle&& other) noexcept { *this = std::move(other); }
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  ~TimerHandle() { Stop(); }

  // False also when the manager had no timer left to give.
  bool IsActive() const { return timer_ != nullptr; }
  void Stop();
  // Points an element timer at another element, or at none, without disturbing its rhythm.
  void SetElement(CElement* element);

 private:
  friend class CTimerManager;

  struct Timer {
    bool active = false;
    int32_t period = 0;
    int32_t countdown = 0;
    Weak<RefCounted> target;
    std::function<void(RefCounted&)> fire;
  };

  Timer* timer_ = nullptr;
};

class CTimerManager {
 public:
  static constexpr int32_t kTickMs = 100;

  CTimerManager();

  // Calls the element's OnTimer.
  TimerHandle AddElementTimer(CElement* element, int32_t periodTicks, int32_t timerId);
  // `tick` is called only while `owner` is not retired.
  TimerHandle AddCallbackTimer(RefCounted* owner, int32_t periodTicks, std::function<void()> tick);

  void Tick();

 private:
  using Timer = TimerHandle::Timer;
  using Table = std::array<Timer, 64>;

  static TimerHandle Add(Table& table, RefCounted* target, int32_t period, std::function<void(RefCounted&)> fire);

  Table elementTimers_;
  Table callbackTimers_;
};

CTimerManager& GetTimerManager();
