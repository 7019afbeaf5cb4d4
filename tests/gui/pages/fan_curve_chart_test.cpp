// Dragging the points of a fan's manual curve.
#include <gtest/gtest.h>

#include <vector>

#include "gui/pages/fan_curve_chart.h"
#include "gui/runtime/compositor.h"
#include "gui/widgets/items/image_item.h"
#include "tests/support/gui_fixture.h"

namespace {

// As on the fan page: the points' area is the whole chart, and the margins put the curve through their middles.
constexpr gfx::Point kChartAt = {100, 100};
constexpr int32_t kMargin = 10;
constexpr int32_t kPointSize = 21;

class FanCurveChartTest : public GuiFixture {
 protected:
  FanCurveChartTest() {
    chart_ = CreateControl<CFanCurveChart>(Root());
    FanSettingRecord record = {};
    record.profile = FanProfile::kManual;
    record.curves[*FanCurveSlot(FanProfile::kManual)] = {{90, 100, 200, 300, 371}, {200, 180, 150, 100, 0}};
    const ItemProperty style[] = {
        {PROP_X, kChartAt.x},           {PROP_Y, kChartAt.y},           {PROP_WIDTH, 515},         {PROP_HEIGHT, 266},
        {PROP_CHART_MARGIN_X, kMargin}, {PROP_CHART_MARGIN_Y, kMargin}, {PROP_FAN_RECORD, &record}};
    chart_->ApplyProperties(style);
    chart_->SetPartHandler([this](WidgetEvent& event) {
      if (event.code == EVENT_ACTIVATE) ++released_;
    });
    for (size_t i = 0; i < FanCurve::kPointCount; ++i) {
      auto* point = CreateControl<CImageItem>(chart_->GetContentElement());
      const ItemProperty size[] = {
          {PROP_WIDTH, kPointSize}, {PROP_HEIGHT, kPointSize}, {PROP_BACKGROUND_COLOR, 0xFFFF0000}};
      point->ApplyProperties(size);
      points_.push_back(point->GetElement());
    }
    chart_->SetMode(FanProfile::kManual);
    chart_->RestorePoints();
    Settle();
  }

  // Where the pointer holds a point by its middle with its corner at `to`, in the point area's coordinates.
  static gfx::Point Holding(gfx::Point to) {
    return {kChartAt.x + to.x + kPointSize / 2, kChartAt.y + to.y + kPointSize / 2};
  }
  void DragPoint(size_t index, gfx::Point to) {
    Drag(Center(points_[index]), Holding(to));
    Settle();
  }

  static const CElement& TooltipElement() { return *GetCompositor().GetTooltipElement(); }

  std::vector<int32_t> Xs() const {
    std::vector<int32_t> xs;
    for (const CElement* point : points_) xs.push_back(point->GetX());
    return xs;
  }
  std::vector<int32_t> Ys() const {
    std::vector<int32_t> ys;
    for (const CElement* point : points_) ys.push_back(point->GetY());
    return ys;
  }

  CFanCurveChart* chart_ = nullptr;
  std::vector<CElement*> points_;
  int released_ = 0;
};

TEST(FanCurveChartUnits, PixelsAndDegrees) {
  EXPECT_EQ(CFanCurveChart::TemperatureAt(121), 24u);
  EXPECT_EQ(CFanCurveChart::TemperatureAt(148), 30u);
  EXPECT_EQ(CFanCurveChart::ColumnOf(30), 149);
  EXPECT_EQ(CFanCurveChart::ColumnOf(25), 124);
  EXPECT_EQ(CFanCurveChart::DutyPercentAt(123), 50u);
  EXPECT_EQ(CFanCurveChart::DutyPercentAt(245), 0u);
}

TEST_F(FanCurveChartTest, OnlyTheManualCurveShowsItsInnerPoints) {
  std::vector<bool> shown;
  for (const CElement* point : points_) shown.push_back(point->IsVisible());
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, false}));
  chart_->SetMode(FanProfile::kTurbo);
  for (const CElement* point : points_) EXPECT_FALSE(point->IsVisible());
}

TEST_F(FanCurveChartTest, APointTooCloseToItsNeighbourIsPutFiveDegreesFromIt) {
  // Point 1 at 20 degrees ends at column 121, 24 degrees: point 2 dropped at 115 goes to 25 degrees.
  DragPoint(2, {115, 150});
  EXPECT_EQ(points_[2]->GetX(), 124);
  EXPECT_TRUE(chart_->IsEdited());
  EXPECT_EQ(released_, 1);

  // Past the ends, the first and last inner points go back to the anchors' columns.
  DragPoint(1, {40, 180});
  EXPECT_EQ(points_[1]->GetX(), CFanCurveChart::ColumnOf(CFanCurveChart::TemperatureAt(90)));
  DragPoint(3, {420, 100});
  EXPECT_EQ(points_[3]->GetX(), CFanCurveChart::ColumnOf(CFanCurveChart::TemperatureAt(371)));
}

TEST_F(FanCurveChartTest, WhileAPointIsDraggedTheTooltipFollowsThePointer) {
  MoveTo(Center(points_[2]));
  ButtonDown();
  MoveTo(Holding({148, 123}));
  Settle();
  EXPECT_TRUE(TooltipElement().IsVisible());
  EXPECT_EQ(TooltipElement().GetY(), Holding({148, 123}).y + 32);
  ButtonUp();
  Settle();
  EXPECT_FALSE(TooltipElement().IsVisible());

  // A point that code moves shows nothing.
  points_[2]->SetY(100);
  Settle();
  EXPECT_FALSE(TooltipElement().IsVisible());
}

TEST_F(FanCurveChartTest, NoTooltipNearTheRightOrBottomEdgeOfTheScreen) {
  // 115 pixels from the right edge, with the point kept inside the chart.
  MoveTo(Center(points_[3]));
  ButtonDown();
  MoveTo({1024 - 115, Center(points_[3]).y});
  Settle();
  EXPECT_FALSE(TooltipElement().IsVisible());
  MoveTo({Center(points_[3]).x - 40, 768 - 57});
  Settle();
  EXPECT_FALSE(TooltipElement().IsVisible());
  ButtonUp();
  Settle();
}

TEST_F(FanCurveChartTest, TheDutyNeverFallsFromLeftToRight) {
  // Down below point 1: point 1 comes down with it, within point 0's minimum duty.
  DragPoint(2, {200, 190});
  EXPECT_EQ(Ys(), (std::vector<int32_t>{200, 190, 190, 100, 0}));
  // Up above point 3: point 3 goes up with it.
  DragPoint(2, {200, 60});
  EXPECT_EQ(Ys(), (std::vector<int32_t>{200, 190, 60, 60, 0}));
  // Below point 0, the minimum duty holds it.
  DragPoint(3, {300, 230});
  EXPECT_EQ(points_[3]->GetY(), 200);
}

TEST_F(FanCurveChartTest, RestoringPutsThePointsBackAndSavingKeepsThem) {
  const std::vector<int32_t> before = Xs();
  DragPoint(3, {330, 80});
  ASSERT_NE(Xs(), before);
  chart_->RestorePoints();
  Settle();
  EXPECT_EQ(Xs(), before);
  EXPECT_FALSE(chart_->IsEdited());

  DragPoint(3, {330, 80});
  chart_->SavePoints();
  const FanCurve& saved = chart_->Record().curves[*FanCurveSlot(FanProfile::kManual)];
  EXPECT_EQ(saved.temperature[3], 330u);
  EXPECT_EQ(saved.duty[3], 80u);
  EXPECT_FALSE(chart_->IsEdited());
}

}  // namespace
