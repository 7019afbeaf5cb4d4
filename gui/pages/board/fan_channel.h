// Turns the points of a curve into the registers of one channel of the fan controller.
#pragma once

#include "platform/protocols/fan_registers.h"
#include "platform/protocols/fan_table.h"

struct FanPoint {
  uint8_t temperature;
  uint8_t duty;
};

class FanChannel {
 public:
  // `channel` is 1, 2 or 3.
  FanChannel(const FanRegisterProtocol& controller, uint8_t channel) : controller_(controller), registers_(channel) {}

  void SetFanChannelFixed() const;
  // Two slopes, and one. Both end at full speed.
  void ProgramFanChannelThreePoint(FanPoint start, FanPoint bend, uint8_t fullSpeedTemperature) const;
  void ProgramFanChannelLinear(FanPoint start, uint8_t fullSpeedTemperature) const;
  // The user's curve. With `fanStop` the fan stands still below the first point.
  void ProgramFanChannelCurve(FanPoint first, FanPoint second, FanPoint third, bool fanStop) const;

 private:
  uint8_t Read(FanRegister location) const;
  void Write(FanRegister location, int value) const;
  void WriteEnds(FanPoint start, uint8_t fullSpeedTemperature) const;
  void WriteBend(uint8_t temperature, int slopeChange) const;
  void ClearFurtherBends() const;
  void Load() const;

  const FanRegisterProtocol& controller_;
  FanChannelRegisters registers_;
};

// Switches the output of a fan header, 0 to 5.
void SetFanGpioMode(size_t header, FanOutputMode mode);
