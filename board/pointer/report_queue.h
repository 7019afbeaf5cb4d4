// What the pointer did since it was last asked. Presses, releases and wheel notches are all kept, each with the place
// where it happened; movement between them collapses into its end point.
#pragma once

#include <deque>

#include "platform/protocols/pointer_device.h"

namespace board {

struct PointerReport {
  static constexpr int32_t kRange = 0x8000;

  uint16_t x = kRange / 2;
  uint16_t y = kRange / 2;
  PointerCode event = PointerCode::kNone;

  bool operator==(const PointerReport&) const = default;
};

class ReportQueue {
 public:
  void Add(const PointerReport& report);
  // Makes the oldest waiting report the current one, if there is one.
  void Advance();
  // Forgets everything but where the pointer is now.
  void Flush();

  const PointerReport& Current() const { return current_; }
  bool IsEmpty() const { return waiting_.empty(); }

 private:
  const PointerReport& Newest() const { return waiting_.empty() ? current_ : waiting_.back(); }

  PointerReport current_;
  std::deque<PointerReport> waiting_;
  bool newestIsMove_ = false;
};

}  // namespace board
