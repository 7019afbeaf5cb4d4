// What the memory controller and the voltage regulators are set to now, for the columns beside the overclocking
// questions. A question is known by its prompt token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class LiveValueKind : uint8_t { kChannelA, kChannelB, kChannelC, kChannelD, kZero, kVoltage = 255 };

// The question's last column: kChannelB when it has one for each channel, kVoltage for a single one.
std::optional<LiveValueKind> FindLiveValueItem(uint16_t token);

std::u16string GetLiveValueText(uint16_t token, LiveValueKind kind);
