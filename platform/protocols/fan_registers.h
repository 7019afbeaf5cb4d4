// The board's fan controller: three channels, each following a curve that is held in 8-bit registers.
#pragma once

#include "platform/base/variable.h"
#include "platform/protocols/board_variables.h"

struct FanRegisterProtocol {
  static constexpr EFI_GUID kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;

  void* reserved[4];
  EFI_STATUS (*ReadRegister)(uint8_t bank, uint8_t index, uint8_t* value);
  EFI_STATUS (*WriteRegister)(uint8_t bank, uint8_t index, uint8_t value);
};

struct FanRegister {
  uint8_t bank;
  uint8_t index;
};

// The registers of channel 1, 2 or 3. A slope counts eighths of a duty step per degree.
struct FanChannelRegisters {
  // In `stopBelow`: never stop. In the other registers: the setting applies.
  static constexpr uint8_t kHighBit = 0x80;
  // Pulsing its high bit makes the controller take new curves.
  static constexpr FanRegister kLoad{0, 0x0A};

  explicit constexpr FanChannelRegisters(uint8_t channel) : channel(channel) {}

  constexpr FanRegister Curve(int offset) const { return {0, static_cast<uint8_t>(0x60 + 8 * (channel - 1) + offset)}; }
  constexpr FanRegister Bend(int offset) const { return {2, static_cast<uint8_t>(0x10 * channel + offset)}; }

  uint8_t channel;
  FanRegister automatic{0, static_cast<uint8_t>(0x14 + channel)};
  FanRegister stopBelow = Curve(0);
  FanRegister startTemperature = Curve(1);
  FanRegister fullSpeedTemperature = Curve(2);
  FanRegister startDuty = Curve(3);
  FanRegister slope = Curve(4);
  FanRegister hysteresis = Curve(5);
  FanRegister bendTemperature = Bend(0);
  FanRegister slopeChange = Bend(1);
  FanRegister bendSource = Bend(3);
  FanRegister secondSlopeChange = Bend(5);
  FanRegister thirdSlopeChange = Bend(9);
};

// Asks the board to measure how slowly each fan can turn, and to leave the result in the two variables below.
inline constexpr EFI_GUID SylfaOptimizeSignal = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;

struct FanCalibrateData {
  static constexpr VariableId kId{u"FanCalibrateData", "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid};

  uint8_t minimumPercent[3];
};

struct FanCalibrateFlag {
  static constexpr VariableId kId{u"FanCalibrateFlag", kSetupVariableGuid};

  enum MeasuredMode : uint32_t { kNone = 0, kDc = 1, kPwm = 2 };
  MeasuredMode mode[3];
};
