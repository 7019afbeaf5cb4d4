// Either a history with one sample to each column of pixels, or the thumbnail of a fan curve. With PROP_TIMER_PERIOD it
// reports EVENT_NOTICE.
#pragma once

#include <vector>

#include "gui/runtime/timer_manager.h"
#include "gui/widgets/widget.h"
#include "platform/protocols/fan_table.h"

class CLineGraph final : public CWidget {
 public:
  using CWidget::CWidget;

  // The oldest sample leaves on the left.
  void AppendSample(uint16_t sample);
  // The curves are in chart coordinates.
  void SetCurveData(const FanSettingRecord& record);

  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return GetElement(); }
  void Paint(gfx::Canvas& canvas) override;

 private:
  void PaintSamples(gfx::Canvas& canvas) const;
  void PaintFanCurve(gfx::Canvas& canvas) const;

  GraphScaleRecord scale_;
  std::vector<uint16_t> samples_;
  FanSettingRecord curveData_ = {};
  gfx::Point offset_;
  gfx::Color lineColor_ = WidgetStyle::kDefaultHighlight;
  TimerHandle timer_;
};
