// Live facts about the board, as the pages show them. The pages reach them through the counts and sources at the end of
// this file, so another board needs only other providers. Texts carry the colour escapes of CTextLabel.
#pragma once

#include <array>

#include "gui/pages/board/live_values.h"
#include "gui/pages/board/sensors.h"
#include "gui/pages/board/storage_ports.h"
#include "gui/pages/board/system_summary.h"
#include "gui/pages/board/tuning.h"

// Once at the start of every run of the graphical setup.
void InitHardwareData();

// The rows of the shell's monitor panel for processor, memory and voltages.
inline constexpr std::array<size_t, 3> ShellMenuCounts{5, 3, 3};
inline constexpr size_t FanCount = 3;
inline constexpr size_t DimmSlotCount = 2;
inline constexpr size_t DashboardFanRowCount = 4;
inline constexpr size_t StoragePortCount = kStoragePorts;
inline constexpr bool DashboardSwitchPresent = false;

inline constexpr auto SensorValueSource = GetSensorValue;
inline constexpr auto DimmTextSource = GetDimmSlotText;
inline constexpr auto SystemSummarySource = GetSystemSummaryText;
inline constexpr auto TuningLevelGetter = GetTuningLevel;
inline constexpr auto TuningLevelSetter = SetTuningLevel;
inline constexpr auto StoragePortTextSource = GetStoragePortText;
inline constexpr auto LiveValueFinder = FindLiveValueItem;
inline constexpr auto LiveValueTextSource = GetLiveValueText;
inline constexpr bool (*DashboardSwitchGetter)() = [] { return false; };
inline constexpr void (*DashboardHoverHook)(uint8_t item) = [](uint8_t) {};
