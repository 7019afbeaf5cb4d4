/*
 * Switches off the drawing of date and numeric controls and checks that keys still work. The
 * change reaches a control that exists already as well as one made afterwards, and time controls
 * go on drawing.
 */
#include "textui/controls/graphical_adaptation.h"

#include <gmock/gmock.h>

#include "tests/textui/text_setup_fixture.h"
#include "textui/controls/date_time_controls.h"
#include "textui/controls/numeric_control.h"

namespace {

using GraphicalAdaptation = TextSetupFixture;

TEST_F(GraphicalAdaptation, DatesAndNumbersStopDrawingButStillTakeKeys) {
  Start(10004);
  TextFrame& main = *ShownPage()->FrameOfType(FRAME_TYPE_MAIN);
  ASSERT_TRUE(FocusPrompt(u"System Date"));
  auto& date = static_cast<DateControl&>(*Focused());
  auto* time = static_cast<TimeControl*>(main.controls[*main.focused + 1].get());
  ASSERT_EQ(time->record.kind, CONTROL_KIND_TIME);
  EXPECT_EQ(date.Draw(), EFI_SUCCESS);

  AdaptControlsForGraphicalSetup();
  // A second call must not disturb the first one's replacement, which the Tab below still goes
  // through.
  AdaptControlsForGraphicalSetup();
  EXPECT_EQ(date.Draw(), EFI_UNSUPPORTED);
  EXPECT_EQ(time->Draw(), EFI_SUCCESS);
  NumericControl numeric;
  EXPECT_EQ(numeric.Draw(), EFI_UNSUPPORTED);

  // Tab still moves between the fields, now through the replacement slot.
  Press(u'\t');
  EXPECT_EQ(date.field, 1);
}

}  // namespace
