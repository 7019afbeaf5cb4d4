// The settings of the fans: built from the board's variables, and stored back and programmed when they are edited.
#pragma once

#include <array>

#include "gui/pages/board/hardware_data.h"
#include "platform/protocols/fan_table.h"

// A fan's number is that of its speed sensor.
inline constexpr uint32_t kFirstFanNumber = static_cast<uint32_t>(HardwareMonitorSensor::kProcessorFan);

// Each fan's record for its present output mode.
extern std::array<FanSettingRecord, FanCount> FanWorkingRecords;

// Without the board's fan variables, every fan shows as running at full speed.
void LoadFanData();

void SetFanControlMode(uint32_t fanNumber, FanOutputMode mode);

// `points` and `fanStop` matter only to the manual profile.
void ApplyFanSettings(uint32_t fanNumber, FanProfile profile, const FanCurve& points, FanOutputMode mode, bool fanStop);
