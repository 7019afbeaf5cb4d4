// The fan controller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace board {

inline constexpr size_t kFanChannels = 3;
inline constexpr int32_t kFullDuty = 255;

// What the controller drives a channel with at that temperature, up to kFullDuty.
int32_t FanDuty(size_t channel, int32_t degrees);

}  // namespace board
