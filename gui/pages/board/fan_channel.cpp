#include "gui/pages/board/fan_channel.h"

#include <algorithm>

#include "platform/hardware/hardware.h"

namespace {

constexpr uint8_t kHighBit = FanChannelRegisters::kHighBit;
constexpr uint8_t kSteepestSlope = 0x7F;
constexpr uint8_t kFullDuty = 0xFF;

// Whole duty steps per degree in the upper five bits, and eighths in the lower three.
uint8_t FanSlopeValue(FanPoint from, FanPoint to) {
  const int rise = to.duty - from.duty;
  const int run = to.temperature - from.temperature;
  if (run == 0) return kSteepestSlope;
  return static_cast<uint8_t>((rise / run) << 3 | (rise * 1000 / run) % 1000 / 125);
}

// The slope is limited before it is cut to a byte: a steep one would wrap round to a flat one.
uint8_t LimitedSlope(FanPoint from, FanPoint to) {
  const int run = to.temperature - from.temperature;
  if (run <= 0 || (to.duty - from.duty) / run > kSteepestSlope >> 3) return kSteepestSlope;
  return std::min(FanSlopeValue(from, to), kSteepestSlope);
}

}  // namespace

void FanChannel::SetFanChannelFixed() const {
  Write(registers_.stopBelow, kHighBit);
  Write(registers_.startDuty, kFullDuty);
  Write(registers_.slopeChange, 0);
  ClearFurtherBends();
}

void FanChannel::ProgramFanChannelThreePoint(FanPoint start, FanPoint bend, uint8_t fullSpeedTemperature) const {
  const FanPoint fullSpeed{fullSpeedTemperature, kFullDuty};
  uint8_t firstSlope = LimitedSlope(start, bend);
  uint8_t secondSlope = LimitedSlope(bend, fullSpeed);
  // The change at the bend only adds: a curve that flattens would wrap round to a steeper one. It becomes one slope,
  // as the user's curve does.
  if (firstSlope > secondSlope && fullSpeedTemperature > start.temperature) {
    firstSlope = secondSlope = LimitedSlope(start, fullSpeed);
  }
  Write(registers_.slopeChange, 0);
  Write(registers_.stopBelow, kHighBit);
  WriteEnds(start, fullSpeedTemperature);
  Write(registers_.slope, firstSlope);
  Write(registers_.hysteresis, 0);
  WriteBend(bend.temperature, secondSlope - firstSlope);
  Load();
}

void FanChannel::ProgramFanChannelLinear(FanPoint start, uint8_t fullSpeedTemperature) const {
  Write(registers_.stopBelow, kHighBit);
  WriteEnds(start, fullSpeedTemperature);
  Write(registers_.slope, LimitedSlope(start, {fullSpeedTemperature, kFullDuty}));
  Write(registers_.hysteresis, 0);
  Write(registers_.slopeChange, 0);
  Load();
}

void FanChannel::ProgramFanChannelCurve(FanPoint first, FanPoint second, FanPoint third, bool fanStop) const {
  uint8_t lower = LimitedSlope(first, second);
  uint8_t upper = LimitedSlope(second, third);
  // The controller cannot follow a curve that flattens.
  if (lower > upper && third.temperature > first.temperature) lower = upper = LimitedSlope(first, third);
  Write(registers_.slopeChange, 0);
  WriteEnds(first, third.temperature);
  Write(registers_.slope, (Read(registers_.slope) & kHighBit) | lower);
  WriteBend(second.temperature, upper - lower);
  Load();
  Write(registers_.stopBelow, fanStop ? first.temperature : kHighBit);
}

uint8_t FanChannel::Read(FanRegister location) const {
  uint8_t value = 0;
  controller_.ReadRegister(location.bank, location.index, &value);
  return value;
}

void FanChannel::Write(FanRegister location, int value) const {
  controller_.WriteRegister(location.bank, location.index, static_cast<uint8_t>(value));
}

void FanChannel::WriteEnds(FanPoint start, uint8_t fullSpeedTemperature) const {
  Write(registers_.startTemperature, start.temperature);
  Write(registers_.fullSpeedTemperature, fullSpeedTemperature);
  Write(registers_.startDuty, start.duty);
}

void FanChannel::WriteBend(uint8_t temperature, int slopeChange) const {
  Write(registers_.bendTemperature, temperature);
  Write(registers_.bendSource, 0);
  Write(registers_.slopeChange, slopeChange | kHighBit);
}

void FanChannel::ClearFurtherBends() const {
  Write(registers_.secondSlopeChange, 0);
  Write(registers_.thirdSlopeChange, 0);
}

void FanChannel::Load() const {
  ClearFurtherBends();
  Write(registers_.automatic, Read(registers_.automatic) | kHighBit);
  Write(registers_.kLoad, Read(registers_.kLoad) | kHighBit);
  Write(registers_.kLoad, Read(registers_.kLoad) & ~kHighBit);
}

void SetFanGpioMode(size_t header, FanOutputMode mode) {
  constexpr uint64_t kOutputEnable = 0xFEC30000;
  constexpr uint64_t kOutputLevel = 0xFEC30008;
  constexpr uint32_t kPins[] = {1 << 2, 1 << 3, 1 << 4, 1 << 3, 1 << 3, 1 << 2};
  if (header >= std::size(kPins)) return;
  const auto set = [pin = kPins[header]](uint64_t address, bool high) {
    MmioWrite32(address, high ? MmioRead32(address) | pin : MmioRead32(address) & ~pin);
  };
  if (mode == FanOutputMode::kDc) {
    set(kOutputEnable, true);
    set(kOutputLevel, false);
  } else if (mode == FanOutputMode::kPwm) {
    // Only the processor's header has to be driven high; the others float there.
    set(kOutputEnable, header == 0);
    if (header == 0) set(kOutputLevel, true);
  }
}
