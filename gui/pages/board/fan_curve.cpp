#include "gui/pages/board/fan_curve.h"

#include <algorithm>

namespace {

constexpr uint32_t kPointSpacing = 5;

// The stored settings can put a point anywhere, even off the chart.
constexpr float kFarAway = 1e9f;

uint32_t Round(float value) { return static_cast<uint32_t>(std::clamp(value + 0.5f, 0.0f, kFarAway)); }

float Scale(uint32_t value, uint32_t from, uint32_t to) {
  return static_cast<float>(value) * static_cast<float>(to) / static_cast<float>(from);
}

}  // namespace

uint32_t DutyFromPercent(uint32_t percent) { return Round(Scale(std::min<uint32_t>(percent, 100), 100, 255)); }

uint32_t PercentFromDuty(uint32_t duty) { return Round(Scale(duty, 255, 100)); }

void ClampFanCurveLimits(FanCurve& curve, uint8_t minimumTemperature) {
  auto& degrees = curve.temperature;
  degrees[0] = minimumTemperature;
  for (uint32_t i = 1; i < degrees.size(); ++i)
    degrees[i] = std::max(degrees[i], minimumTemperature + kPointSpacing * (i - 1));
  degrees[4] = std::min(degrees[4], kHighestFanTemperature);
  degrees[3] = std::min(degrees[3], degrees[4]);
  degrees[2] = std::min(degrees[2], degrees[3] - kPointSpacing);
  degrees[1] = std::min(degrees[1], degrees[2] - kPointSpacing);
}

FanCurve FanCurveToChart(FanCurve curve, uint32_t width, uint32_t height) {
  for (uint32_t& x : curve.temperature) x = Round(Scale(x, 100, width));
  for (uint32_t& y : curve.duty) y = Round(static_cast<float>(height) - Scale(PercentFromDuty(y), 100, height));
  return curve;
}

FanCurve ChartToFanCurve(FanCurve chart) {
  for (uint32_t& x : chart.temperature) x = Round(Scale(x, kFanChartWidth, 100));
  for (uint32_t& y : chart.duty)
    y = DutyFromPercent(Round(Scale(kFanChartHeight - std::min(y, kFanChartHeight), kFanChartHeight, 100)));
  return chart;
}

void ScaleFanCurvesToChart(FanSettingRecord& record) {
  for (FanCurve& curve : record.curves) curve = FanCurveToChart(curve, kFanChartWidth, kFanChartHeight);
}
