// The date, the weekday and the time, from the real-time clock. A click or Enter reports EVENT_ACTIVATE.
#pragma once

#include "gui/runtime/timer_manager.h"
#include "gui/widgets/items/button_item.h"

// A timer calls Refresh, which rewrites the three labels and lays them out again, as their column
// depends on the text widths. If the clock cannot be read, the old texts stay.
class CClockDisplay final : public CLabelWidget {
 public:
  explicit CClockDisplay(CElement* parent);

  CTextLabel* GetDateLabel() const { return date_; }
  CTextLabel* GetTimeLabel() const { return time_; }
  CTextLabel* GetWeekdayLabel() const { return weekday_; }

  // Clicks on the clock and on its inner button both end here.
  void Activate() override { ReportActivate(); }
  void ApplyProperties(PropertyList properties) override;
  void SetState(WidgetState state) override;
  CElement* GetContentElement() const override { return date_->GetElement(); }
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override { return HandleButtonKey(action); }
  void OnClick(const PointerEvent& event) override;

 private:
  // The qualified call goes straight to CControl, past any override in the classes between.
  void OnHoverStart(const PointerEvent& event) override { CControl::OnPointerEnter(event); }
  void OnHoverEnd(const PointerEvent& event) override { CControl::OnPointerLeave(event); }
  void Refresh();
  void LayOutLabels();

  CButtonItem* button_;
  CTextLabel* time_;
  CTextLabel* date_;
  CTextLabel* weekday_;
  TimerHandle timer_;
};
