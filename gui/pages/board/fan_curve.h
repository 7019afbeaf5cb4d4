// Conversions between temperatures, duties out of 255, percentages and the pixels of a chart.
#pragma once

#include "platform/protocols/fan_table.h"

inline constexpr uint32_t kFanChartWidth = 495;
inline constexpr uint32_t kFanChartHeight = 246;
inline constexpr uint32_t kHighestFanTemperature = 75;

// A stored percentage above 100 is full speed: as a duty above 255 it would be cut to a byte, and so to a slower fan.
uint32_t DutyFromPercent(uint32_t percent);
uint32_t PercentFromDuty(uint32_t duty);

// Keeps the points five degrees apart, between `minimumTemperature` and kHighestFanTemperature.
void ClampFanCurveLimits(FanCurve& curve, uint8_t minimumTemperature);

// A chart runs from 0 to 100 degrees, and from 100 percent at its top to 0.
FanCurve FanCurveToChart(FanCurve curve, uint32_t width, uint32_t height);
// These two are for the chart of the fan-control page.
FanCurve ChartToFanCurve(FanCurve chart);
void ScaleFanCurvesToChart(FanSettingRecord& record);
