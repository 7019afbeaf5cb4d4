// Editing each kind of question in the text-mode setup, over the board's forms.
#include <gmock/gmock.h>

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/ifr/accessors.h"
#include "engine/vars/cache.h"
#include "platform/base/text.h"
#include "tests/textui/text_setup_fixture.h"
#include "textui/controls/calendar.h"

namespace {

using Controls = TextSetupFixture;

const ControlRecord* NumericFrom0To100() {
  return TextSetupFixture::FindControl([](const ControlRecord& control) {
    return control.kind == CONTROL_KIND_NUMERIC && IfrGetMinimum(control.opcode) == 0 &&
           IfrGetMaximum(control.opcode) == 100 && !control.Has(CONTROL_FLAG_READ_ONLY) &&
           EvaluateControlConditions(control) == CONTROL_SHOWN;
  });
}

TEST(Calendar, KnowsTheWeekday) { EXPECT_EQ(DayOfWeek({.Year = 2000, .Month = 1, .Day = 1}), 6u); }

TEST_F(Controls, OneOfListShowsMoreQuestionsAndNumericRefusesAValueOutOfRange) {
  const ControlRecord* profile = FindQuestion(u"CPU Fan Profile");
  ASSERT_TRUE(profile);
  Start(FormOf(*profile));
  ASSERT_TRUE(FocusPrompt(u"CPU Fan Profile")) << Dump();
  EXPECT_THAT(Narrow(RowWith(u"CPU Fan Profile")), testing::HasSubstr("[Standard]"));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"Turbo")) << Dump();
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(u'\r');
  EXPECT_THAT(Narrow(RowWith(u"CPU Fan Profile")), testing::HasSubstr("[Manual]"));
  EXPECT_EQ(CachedNumber(*profile), 3u);

  const ControlRecord* duty = NumericFrom0To100();
  ASSERT_TRUE(duty);
  const uint64_t before = CachedNumber(*duty);
  ASSERT_TRUE(FocusQuestion(*duty)) << Dump();
  Type(u"200");
  EXPECT_THAT(Narrow(RowWith(u"Lower Point (%)")), testing::HasSubstr(" 200 "));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"Invalid Input Range")) << Dump();
  Press(u'\r');
  EXPECT_FALSE(Screen().Shows(u"Invalid Input Range")) << Dump();
  EXPECT_EQ(CachedNumber(*duty), before);
  EXPECT_THAT(Narrow(RowWith(u"Lower Point (%)")),
              testing::AllOf(testing::HasSubstr(" 20 "), testing::Not(testing::HasSubstr("200"))));

  Type(u"42\r");
  EXPECT_EQ(CachedNumber(*duty), 42u);
}

TEST_F(Controls, DateTakesTypedDigitsWhenTheFieldIsLeft) {
  EFI_TIME now{};
  ASSERT_EQ(gRT->GetTime(&now, nullptr), EFI_SUCCESS);
  now.Year = 2024;
  now.Month = 5;
  now.Day = 20;
  ASSERT_EQ(gRT->SetTime(&now), EFI_SUCCESS);
  Start(10004);
  ASSERT_TRUE(FocusPrompt(u"System Date")) << Dump();
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("[Monday 05/20/2024]"));
  Press(u'1');
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("51/20/2024"));
  Press(u'2');
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("12/20/2024"));
  Press(u'\t');
  EFI_TIME stored{};
  ASSERT_EQ(gRT->GetTime(&stored, nullptr), EFI_SUCCESS);
  EXPECT_EQ(stored.Month, 12);
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("[Friday 12/20/2024]"));
}

}  // namespace
