#include "board/hardware/fans.h"

#include <algorithm>

namespace board {

int32_t FanDuty(size_t, int32_t degrees) {
  constexpr int32_t kStartDegrees = 30;
  constexpr int32_t kStartDuty = 51;
  constexpr int32_t kDutyPerDegree = 4;
  return std::clamp(kStartDuty + (degrees - kStartDegrees) * kDutyPerDegree, kStartDuty, kFullDuty);
}

}  // namespace board
