#include "board/hardware/fans.h"

#include <algorithm>
#include <array>

#include "board/edited.h"
#include "board/hardware/parts.h"
#include "platform/base/event.h"
#include "platform/base/status.h"
#include "platform/protocols/fan_registers.h"
#include "platform/protocols/fan_table.h"

namespace board {
namespace {

constexpr size_t kBankCount = 3;
constexpr int32_t kSlopeUnit = 8;
constexpr uint8_t kSlopeBits = 0x7F;

uint8_t registers[kBankCount][256];

uint8_t& At(FanRegister location) { return registers[location.bank][location.index]; }

FanChannelRegisters RegistersOf(size_t channel) { return FanChannelRegisters(static_cast<uint8_t>(channel + 1)); }

struct Point {
  int32_t degrees;
  int32_t duty;
};

// Where a fan starts, bends and reaches full speed.
using Curve = std::array<Point, 3>;

Curve StoredCurve(const FanVariable::Fan& fan, const FanPresetVariable& presets, size_t channel) {
  const size_t mode = fan.control == FanVariable::kDc;
  const auto profile = static_cast<FanProfile>(fan.profile);
  const auto point = [](uint8_t degrees, uint8_t percent) { return Point{degrees, percent * kFullDuty / 100}; };
  if (profile == FanProfile::kManual) {
    return {point(fan.firstTemperature[mode], fan.firstDuty[mode]),
            point(fan.secondTemperature[mode], fan.secondDuty[mode]), point(fan.thirdTemperature, fan.thirdDuty)};
  }
  Curve curve;
  for (size_t i = 0; i < curve.size(); ++i) {
    curve[i] = {presets.standard[channel][mode].temperature[i], presets.standard[channel][mode].duty[i]};
    if (profile == FanProfile::kTurbo) curve[i].degrees -= presets.turboDecrement[mode][i];
    if (profile == FanProfile::kSilent) curve[i].degrees += presets.silentIncrement[mode][i];
  }
  return curve;
}

int32_t Slope(Point from, Point to) {
  if (to.degrees <= from.degrees) return kSlopeBits;
  return std::clamp<int32_t>((to.duty - from.duty) * kSlopeUnit / (to.degrees - from.degrees), 0, kSlopeBits);
}

// What the board does with the stored settings at power-on, long before setup runs.
void StartChannel(size_t channel, const FanVariable::Fan& fan, const FanPresetVariable& presets) {
  const FanChannelRegisters location = RegistersOf(channel);
  const auto [start, bend, full] = StoredCurve(fan, presets, channel);
  const auto set = [](FanRegister target, int32_t value) { At(target) = static_cast<uint8_t>(value); };
  const bool mayStop =
      fan.fanStop && fan.control == FanVariable::kDc && fan.profile == static_cast<uint8_t>(FanProfile::kManual);
  set(location.stopBelow, mayStop ? start.degrees : location.kHighBit);
  set(location.startTemperature, start.degrees);
  set(location.startDuty, fan.control == FanVariable::kFullSpeed ? kFullDuty : start.duty);
  set(location.slope, Slope(start, bend));
  set(location.bendTemperature, bend.degrees);
  set(location.slopeChange, std::clamp(Slope(bend, full) - Slope(start, bend), -64, 63) | location.kHighBit);
  set(location.fullSpeedTemperature, full.degrees);
}

// The fans differ a little, and all of them turn more slowly under PWM than under a lowered voltage.
void Calibrate(EFI_EVENT, void*) {
  constexpr uint8_t kSlowestPwm[kFanChannels] = {16, 18, 14};
  constexpr uint8_t kSlowestDc[kFanChannels] = {42, 46, 44};
  const auto* settings = Edited<FanVariable>();
  FanCalibrateData data;
  FanCalibrateFlag flag;
  for (size_t channel = 0; channel < kFanChannels; ++channel) {
    const bool dc = settings && settings->fans[channel].control == FanVariable::kDc;
    data.minimumPercent[channel] = dc ? kSlowestDc[channel] : kSlowestPwm[channel];
    flag.mode[channel] = dc ? FanCalibrateFlag::kDc : FanCalibrateFlag::kPwm;
  }
  WriteVariableAs(data.kId, kNonVolatileBootOnly, data);
  WriteVariableAs(flag.kId, kNonVolatileBootOnly, flag);
}

EFI_STATUS ReadRegister(uint8_t bank, uint8_t index, uint8_t* value) {
  if (bank >= kBankCount) return EFI_INVALID_PARAMETER;
  *value = registers[bank][index];
  return EFI_SUCCESS;
}

EFI_STATUS WriteRegister(uint8_t bank, uint8_t index, uint8_t value) {
  if (bank >= kBankCount) return EFI_INVALID_PARAMETER;
  registers[bank][index] = value;
  return EFI_SUCCESS;
}

}  // namespace

int32_t FanDuty(size_t channel, int32_t degrees) {
  const FanChannelRegisters location = RegistersOf(channel);
  // The register is signed, so its high bit puts the limit below any temperature.
  if (degrees < static_cast<int8_t>(At(location.stopBelow))) return 0;
  if (degrees >= At(location.fullSpeedTemperature)) return kFullDuty;
  const auto beyond = [&](FanRegister threshold) { return std::max(degrees - At(threshold), 0); };
  int32_t rise = (At(location.slope) & kSlopeBits) * beyond(location.startTemperature);
  if (const uint8_t change = At(location.slopeChange); change & location.kHighBit) {
    const int32_t sevenBitChange = static_cast<int8_t>(change << 1) / 2;
    rise += sevenBitChange * beyond(location.bendTemperature);
  }
  return std::clamp(At(location.startDuty) + rise / kSlopeUnit, 0, kFullDuty);
}

EFI_STATUS InstallFanController() {
  // Without settings, every fan runs at full speed.
  const auto settings = ReadVariableAs<FanVariable>(FanVariable::kId).value_or(FanVariable{});
  const auto presets = ReadVariableAs<FanPresetVariable>(FanPresetVariable::kId).value_or(FanPresetVariable{});
  for (size_t channel = 0; channel < kFanChannels; ++channel) StartChannel(channel, settings.fans[channel], presets);

  static Event calibration;
  RETURN_IF_ERROR(calibration.NotifyOnProtocol(SylfaOptimizeSignal, Calibrate));
  static constexpr FanRegisterProtocol kRegisters{{}, ReadRegister, WriteRegister};
  return InstallProtocol(&kRegisters);
}

}  // namespace board
