// Animations: a progress from 0 to 1 that follows the clock, reported once in each pass of the event loop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/runtime/application.h"

using EasingFunction = double (*)(double progress);

constexpr double EaseLinear(double t) { return t; }
constexpr double EaseOutQuad(double t) { return -t * (t - 2); }
constexpr double EaseInCubic(double t) { return t * t * t; }

class CAnimationListener {
 public:
  virtual void OnAnimationStart(uint32_t /*animationId*/) {}
  virtual void OnAnimationFinish(uint32_t /*animationId*/) {}
  virtual void OnAnimationStep(uint32_t /*animationId*/, double /*easedValue*/) {}

 protected:
  ~CAnimationListener() = default;
};

// A member of its listener. It leaves the manager when it is destroyed.
class CAnimation {
 public:
  explicit CAnimation(CAnimationListener* listener, uint32_t durationMs = 0, EasingFunction easing = EaseLinear,
                      uint32_t id = 0)
      : listener_(listener), easing_(easing), id_(id), durationMs_(durationMs) {}
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;
  ~CAnimation();

  void SetDuration(uint32_t milliseconds) { durationMs_ = milliseconds; }
  void SetEasing(EasingFunction easing) { easing_ = easing; }
  void SetId(uint32_t id) { id_ = id; }
  void SetRepeat(bool repeat) { repeat_ = repeat; }
  void SetReverse(bool reverse) { reverse_ = reverse; }
  void SetAutoReverse(bool autoReverse) { autoReverse_ = autoReverse; }

  // From the beginning, also when it is running.
  void Start();
  // Where it is, and without OnAnimationFinish.
  void Stop();
  // From where Stop left it.
  void Resume();
  bool IsRunning() const { return running_; }

 private:
  friend class CAnimationManager;

  void Advance(uint64_t nowMs);

  CAnimationListener* listener_;
  EasingFunction easing_;
  uint32_t id_;
  uint32_t durationMs_;
  uint64_t startMs_ = 0;
  std::optional<uint64_t> pausedMs_;
  bool repeat_ = false;
  bool reverse_ = false;
  bool autoReverse_ = false;
  bool running_ = false;
  CAnimation** slot_ = nullptr;
};

class CAnimationManager final : public CEventSubscriber {
 public:
  CAnimationManager();
  void OnEvent(APP_EVENT event, uint32_t parameter) override;

 private:
  friend class CAnimation;

  void Add(CAnimation& animation);
  static void Remove(CAnimation& animation);

  std::array<CAnimation*, 400> slots_ = {};
};

CAnimationManager& GetAnimationManager();
