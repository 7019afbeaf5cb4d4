// A pointer behind the PointerDeviceProtocol, in place of the board's USB tablet.
#pragma once

#include <deque>

#include "platform/protocols/pointer_device.h"

namespace sim {

// Each action queues reports, of which the reader takes one at a time.
class PointerDevice {
 public:
  void Install();

  void MoveTo(int32_t x, int32_t y) { Report({x, y, last_.event}); }
  void Press(PointerCode button = PointerCode::kPrimary) { Report({last_.x, last_.y, button}); }
  void Release() { Press(PointerCode::kNone); }
  void Click(int32_t x, int32_t y, PointerCode button = PointerCode::kPrimary);
  // Presses where the pointer is, moves in a few steps and releases.
  void DragTo(int32_t x, int32_t y);
  void Wheel(PointerCode direction) { Click(last_.x, last_.y, direction); }

  bool Empty() const { return queue_.empty(); }

 private:
  struct State {
    int32_t x = 0;
    int32_t y = 0;
    PointerCode event = PointerCode::kNone;
  };

  void Report(State state) { queue_.push_back(last_ = state); }

  State last_;
  State latched_;
  std::deque<State> queue_;
  PointerDeviceProtocol protocol_{};
};

PointerDevice& Mouse();

}  // namespace sim
