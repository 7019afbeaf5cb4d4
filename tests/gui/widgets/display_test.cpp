// The widgets that show numbers, time and pictures that move.
#include <gtest/gtest.h>

#include "gui/widgets/displays/animated_image.h"
#include "gui/widgets/displays/busy_spinner.h"
#include "gui/widgets/displays/clock_display.h"
#include "gui/widgets/displays/dial_gauge.h"
#include "gui/widgets/displays/line_graph.h"
#include "gui/widgets/displays/value_bar.h"
#include "gui/widgets/factory.h"
#include "platform/uefi/services.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

// Makes display widgets from property lists, feeds them values, samples or simulated time, and
// checks their texts, sizes, angles and pixels. The fixture first covers the screen with a panel
// of 0xFF2B2C2D, so a pixel that keeps this colour is one where nothing of another colour was
// drawn. Wait lets clocks and animations advance, and Settle comes before the pixels are read.
class DisplayTest : public WidgetFixture {
 protected:
  DisplayTest() { AddElement(Root(), {0, 0, 1024, 768}, 0xFF2B2C2D); }
};

TEST_F(DisplayTest, ValueBarShowsItsShareOfTheFullScale) {
  auto* bar =
      MakeShown<CValueBar>(WIDGET_VALUE_BAR, {{PROP_X, 300}, {PROP_Y, 450}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 30}});
  bar->SetValue(uint64_t{50});
  Settle();
  // The bar can be 398 wide, two less than the widget's 400. Half of the default full scale of 100
  // gives 398 * 50 / 100 = 199.
  EXPECT_EQ(bar->GetBarElement()->GetWidth(), 199);
  // Column 100 lies within the 199 filled pixels and column 300 beyond them, where the track
  // shows.
  EXPECT_EQ(ScreenPixel(300 + 100, 465), 0xFFF08040);
  EXPECT_EQ(ScreenPixel(300 + 300, 465), gfx::kWhite);
  Screenshot("value-bar");

  bar->SetFullScale(200);
  bar->SetValue(uint64_t{50});
  // 398 * 50 / 200 is 99.5, and the fraction is dropped.
  EXPECT_EQ(bar->GetBarElement()->GetWidth(), 99);
  // No value keeps the bar; one past the full scale fills it and no more.
  bar->SetValue({});
  EXPECT_EQ(bar->GetBarElement()->GetWidth(), 99);
  // A huge value also checks that the share is limited to the full 398 and does not overflow on
  // the way.
  bar->SetValue(uint64_t{UINT32_MAX});
  EXPECT_EQ(bar->GetBarElement()->GetWidth(), 398);
}

TEST_F(DisplayTest, ClockShowsTheDateTheMinuteAndTheWeekdayAndOpensOnAClick) {
  EFI_TIME time{.Year = 2024, .Month = 1, .Day = 31, .Hour = 13, .Minute = 5, .Second = 9};
  // The clock takes its time from the runtime services, so the time is set before the widget is
  // made and its labels are read.
  ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS);
  auto* clock = MakeShown<CClockDisplay>(
      WIDGET_CLOCK, {{PROP_X, 18}, {PROP_Y, 38}, {PROP_WIDTH, 170}, {PROP_HEIGHT, 36}, {PROP_TEXT_COLOR, 0xFFFFFFFF}});
  int activations = 0;
  clock->SetEventCallback([&activations](ItemDescriptor*, WidgetEvent& event) {
    // Counts only activations that carry no value: the clock announces the click, not a time.
    if (event.code == EVENT_ACTIVATE && !HasValue(event.value)) ++activations;
  });
  EXPECT_EQ(clock->GetDateLabel()->GetText(), u"01/31/2024");
  EXPECT_EQ(clock->GetTimeLabel()->GetText(), u"13:05");
  EXPECT_EQ(clock->GetWeekdayLabel()->GetText(), u"Wednesday");
  Screenshot("clock");

  // From 13:05:09, 61 seconds lead to 13:06:10, past the change of the minute whatever the moment
  // within a second.
  Wait(std::chrono::seconds(61));
  EXPECT_EQ(clock->GetTimeLabel()->GetText(), u"13:06");
  Click(clock->GetElement());
  EXPECT_EQ(activations, 1);

  clock->SetState(WidgetState::kDisabled);
  Click(clock->GetElement());
  // A disabled clock ignores the click, so the count stays at 1.
  EXPECT_EQ(activations, 1);
}

// With the focus the clock is a framed panel, as the top bar styles it; its texts stay inside the frame.
TEST_F(DisplayTest, TheFocusFrameAroundTheClockLeavesItsTextsClear) {
  EFI_TIME time{.Year = 2026, .Month = 12, .Day = 29, .Hour = 15, .Minute = 58};
  ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS);
  // The texts have the same colour with and without the focus, so one comparison finds their
  // pixels in either state.
  constexpr gfx::Color kText = gfx::kWhite;
  auto* clock = MakeShown<CClockDisplay>(WIDGET_CLOCK, {{PROP_X, 18},
                                                        {PROP_Y, 38},
                                                        {PROP_WIDTH, 170},
                                                        {PROP_HEIGHT, 36},
                                                        {PROP_TEXT_COLOR, kText},
                                                        {PROP_FOCUS_TEXT_COLOR, kText},
                                                        {PROP_FILL_COLOR, 0xFF2B2C2D},
                                                        {PROP_FRAME_COLOR, 0xFF2B2C2D},
                                                        {PROP_FOCUS_FILL_COLOR, 0xFF15505A},
                                                        {PROP_FOCUS_FRAME_COLOR, 0xFF00FF00}});
  // The clock is registered as focusable before it is given the focus.
  GetApplication().AddFocusable(clock->GetElement(), true);
  GetApplication().SetFocus(clock->GetElement());
  Settle();
  Screenshot("clock-focused");
  // The frame's column, and the two inside it, hold no pixel of the date or the weekday.
  int32_t frame = 18;
  while (frame < 30 && ScreenPixel(frame, 38 + 18) == 0xFF2B2C2D) ++frame;
  // The scan goes right from the widget's left edge, at half its height, to the first pixel that
  // differs from the page. Without this check, a frame that was not drawn would let the loop below
  // test columns that mean nothing.
  ASSERT_LT(frame, 30);
  for (int32_t y = 38; y < 38 + 36; ++y) {
    for (int32_t x = frame; x < frame + 3; ++x) EXPECT_NE(ScreenPixel(x, y), kText) << x << "," << y;
  }
}

TEST_F(DisplayTest, SpinnerCountsDownItsPicturesAndKeepsItsFrameWhenStopped) {
  auto* spinner =
      MakeShown<CBusySpinner>(WIDGET_BUSY_SPINNER, {{PROP_X, 10}, {PROP_Y, 10}, {PROP_WIDTH, 64}, {PROP_HEIGHT, 64}});
  EXPECT_EQ(spinner->CurrentPicture(), 1844);
  spinner->SetMode(SpinnerMode::kSlow);
  spinner->SetRunning(true);
  Wait(std::chrono::milliseconds(1100));
  // The pictures count downwards: two steps in 1100 ms lead from 1844 to 1842.
  EXPECT_EQ(spinner->CurrentPicture(), 1842);
  spinner->SetRunning(false);
  Wait(std::chrono::milliseconds(1100));
  // The same wait as before changes nothing now, and the spinner stays on the picture where it
  // stopped instead of going back to 1844.
  EXPECT_EQ(spinner->CurrentPicture(), 1842);

  // Back from the ten-frame sequence, a counter past six would name a picture of some other set.
  spinner->SetMode(SpinnerMode::kTenFrames);
  spinner->SetMode(SpinnerMode::kSlow);
  // Runs until the picture is 1847 or lower, which can still be above 1844, the highest of the
  // six-frame set. The change of mode that follows must bring the counter back into that set.
  spinner->SetRunning(true);
  while (spinner->CurrentPicture() > 1847) Wait(std::chrono::milliseconds(100));
  spinner->SetMode(SpinnerMode::kSixFrames);
  // The six-frame set is 1839 to 1844, both included.
  EXPECT_GE(spinner->CurrentPicture(), 1839);
  EXPECT_LE(spinner->CurrentPicture(), 1844);

  // The still picture lies outside the six-frame set and is shown as given, without being forced
  // into its range.
  spinner->SetStillPicture(1837);
  EXPECT_EQ(spinner->CurrentPicture(), 1837);
  Screenshot("spinner");
}

TEST_F(DisplayTest, GaugeTurnsThreeTenthsOfADegreeAUnitAndStopsAtItsEnds) {
  auto* gauge = MakeShown<CDialGauge>(WIDGET_DIAL_GAUGE, {{PROP_X, 100},
                                                          {PROP_Y, 100},
                                                          {PROP_WIDTH, 200},
                                                          {PROP_HEIGHT, 200},
                                                          {PROP_GAUGE_START_ANGLE, 135},
                                                          {PROP_GAUGE_END_ANGLE, 405}});
  EXPECT_EQ(gauge->GetLabel()->GetText(), u"0");
  gauge->SetValueKind(VALUE_UINT32);
  struct Case {
    uint64_t value;
    int32_t angle;
    std::u16string_view text;
  };
  // The needle's angle is the start angle plus 90 and 0.3 degrees for each unit. So 0 gives 135 +
  // 90 = 225, 450 gives 225 + 135 = 360, and 900 gives 495, which is the end angle of 405 plus 90.
  // At 70000 the needle stays at 495 while the label still shows the real value.
  for (const Case& c :
       {Case{0, 225, u"0"}, Case{900, 495, u"900"}, Case{450, 360, u"450"}, Case{70000, 495, u"70000"}}) {
    gauge->SetValue(c.value);
    EXPECT_EQ(gauge->GetNeedleAngle(), c.angle) << c.value;
    EXPECT_EQ(gauge->GetLabel()->GetText(), c.text);
  }
  Settle();
  Screenshot("dial-gauge");
}

TEST_F(DisplayTest, LineGraphWithoutAFullScaleDrawsOnlyItsPanel) {
  auto* graph = MakeShown<CLineGraph>(WIDGET_LINE_GRAPH, {{PROP_X, 100},
                                                          {PROP_Y, 100},
                                                          {PROP_WIDTH, 120},
                                                          {PROP_HEIGHT, 60},
                                                          {PROP_GRAPH_SCALE, GraphScaleRecord{.fullScale = 0}}});
  // With a full scale of zero there is nothing to divide a sample by. The 200 samples are also
  // more than the graph's 120 columns.
  for (uint16_t sample = 0; sample < 200; ++sample) graph->AppendSample(sample);
  Settle();
  // This is the last pixel inside the graph, at its lower right corner: 100 + 120 - 1 and 100 + 60
  // - 1.
  EXPECT_EQ(ScreenPixel(219, 159), 0xFF2B2C2D);

  auto* filled = MakeShown<CLineGraph>(WIDGET_LINE_GRAPH, {{PROP_X, 300},
                                                           {PROP_Y, 100},
                                                           {PROP_WIDTH, 120},
                                                           {PROP_HEIGHT, 60},
                                                           {PROP_GRAPH_SCALE, GraphScaleRecord{.fullScale = 100}}});
  // Samples of 50 on a scale of 100 put the line near half the height, at about y = 130. The
  // checks at 150 and 110 thus fall clearly below and above it.
  for (int i = 0; i < 120; ++i) filled->AppendSample(50);
  Settle();
  // The area under the line shows the picture; above the line the page shows through.
  EXPECT_NE(ScreenPixel(360, 150), 0xFF2B2C2D);
  EXPECT_EQ(ScreenPixel(360, 110), 0xFF2B2C2D);
  Screenshot("line-graph");
}

TEST_F(DisplayTest, AnimatedImageReportsAClickAndSlidesTheNewPictureInWhileTheOldOneFades) {
  auto* image = MakeShown<CAnimatedImage>(
      WIDGET_ANIMATED_IMAGE,
      {{PROP_X, 10}, {PROP_Y, 10}, {PROP_WIDTH, 200}, {PROP_HEIGHT, 100}, {PROP_IMAGE_ID, 1837}});
  // It takes no focus, yet a click asks for its picture to change.
  int activations = 0;
  image->SetEventCallback(
      [&activations](ItemDescriptor*, WidgetEvent& event) { activations += event.code == EVENT_ACTIVATE; });
  Click(image->GetElement());
  EXPECT_EQ(activations, 1);

  // Gives the transition a known picture to start from, different from the one that slides in.
  image->SetImage(1844);
  image->StartTransition(1837);
  Wait(std::chrono::milliseconds(200));
  CElement* current = image->GetElement()->GetFirstChild()->GetFirstChild();
  // After 200 ms the slide must be under way but not over, so the picture is strictly between its
  // place at 0 and the widget's width of 200.
  EXPECT_GT(current->GetX(), 0);
  EXPECT_LT(current->GetX(), 200);
  // A second transition finishes the first one at once.
  image->StartTransition(1844, CAnimatedImage::Transition::kZoom);
  // Checked with no Wait in between, so only the start of the second transition can have moved the
  // picture to its final place.
  EXPECT_EQ(current->GetX(), 0);
  Wait(std::chrono::milliseconds(500));
  EXPECT_EQ(current->GetWidth(), 200);
  // Once the zoom has ended, the current picture has the full width and its sibling, which took
  // part in the transition, is hidden.
  EXPECT_FALSE(current->GetNextSibling()->IsVisible());
}

}  // namespace
