// A running sequence of pictures, one to each cycle of its animation; or one picture, still or turning.
#pragma once

#include <functional>

#include "gui/widgets/widget.h"

// The first two also choose the sequence; the others change only the length of a cycle.
enum class SpinnerMode : uint8_t { kSixFrames, kTenFrames, kQuick, kAlsoQuick, kSlow, kMedium };

class CBusySpinner final : public CWidget {
 public:
  explicit CBusySpinner(CElement* parent);

  void SetMode(SpinnerMode mode);
  void SetRunning(bool running);
  bool IsRunning() const { return cycle_.IsRunning(); }
  // Either takes the place of the sequence; 0 for none.
  void SetStillPicture(uint16_t id);
  void SetRotatingPicture(uint16_t id);
  void SetCycleCallback(std::function<void(uint64_t cycles)> callback) { cycleCallback_ = std::move(callback); }
  uint16_t CurrentPicture() const;

  CElement* GetContentElement() const override { return GetElement(); }
  void Paint(gfx::Canvas& canvas) override;

  // The pictures' ids count downwards.
  struct Sequence {
    uint16_t firstPicture;
    uint16_t frameCount;
  };

 private:
  void OnAnimationFinish(uint32_t animationId) override;
  void SetSequence(Sequence sequence);
  void SetCycleLength(uint32_t milliseconds);

  CAnimation cycle_{this, 50, EaseLinear, kOwnAnimation};
  Sequence sequence_ = {};
  uint16_t frame_ = 0;
  int32_t angle_ = 0;
  uint16_t stillPicture_ = 0;
  uint16_t rotatingPicture_ = 0;
  uint64_t cycleCount_ = 0;
  std::function<void(uint64_t)> cycleCallback_;
};
