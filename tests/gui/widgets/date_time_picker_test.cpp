/*
 * Drives the date and time pickers with keys and clicks, and checks the texts they show and the
 * events they report. Enter opens the editor, left and right choose a field, and up and down step
 * it. Enter again reports the edited time in an EVENT_ACTIVATE, while Escape or a click elsewhere
 * closes the editor without one. Picker makes the widgets and collects field texts and notices for
 * the comparisons.
 */
#include "gui/widgets/editors/date_time_picker.h"

#include <gmock/gmock.h>

#include "gui/runtime/application.h"
#include "tests/gui/widgets/editor_fixture.h"

namespace {

using testing::ElementsAre;

EFI_TIME Date(uint16_t year, uint8_t month, uint8_t day) { return {.Year = year, .Month = month, .Day = day}; }
// The fixed date lets a test check that editing the time leaves the date alone.
EFI_TIME Time(uint8_t hour, uint8_t minute, uint8_t second) {
  return {.Year = 2024, .Month = 1, .Day = 1, .Hour = hour, .Minute = minute, .Second = second};
}

// With PROP_AUTO_HEIGHT the picker's height follows its editor. The test of a fixed height uses a
// list of its own without it.
constexpr ItemProperty kStyle[] = {{PROP_TEXT_COLOR, 0xFFFFFFFF}, {PROP_FOCUS_TEXT_COLOR, 0xFF1CECFE},
                                   {PROP_FONT_SIZE, 14},          {PROP_AUTO_HEIGHT, true},
                                   {PROP_LAYOUT_SPACING_X, 4},    {PROP_LAYOUT_SPACING_Y, 4}};

class Picker : public EditorFixture {
 protected:
  template <typename T>
  T* MakePicker(WIDGET_VALUE_KIND kind, EFI_TIME value) {
    return Make<T>({100, 100, 400, 130}, {.properties = kStyle, .kind = kind, .value = value});
  }

  // Gives the texts in the order of the field indexes, which for a date is day, month, year,
  // although the closed label puts the month first. The blanks around the shorter fields belong to
  // their texts.
  std::vector<std::u16string> Fields(const CDateTimePicker& picker) const {
    std::vector<std::u16string> fields;
    for (size_t field = 0; field < CDateTimePicker::kFieldCount; ++field) {
      fields.push_back(picker.GetFieldLabel(field)->GetText());
    }
    return fields;
  }

  std::vector<uint64_t> Notices() const {
    std::vector<uint64_t> notices;
    for (const WidgetEvent& event : Reported(EVENT_NOTICE)) notices.push_back(*event.Number());
    return notices;
  }
};

TEST_F(Picker, TheDateEditorStepsDayMonthAndYearWithWrapping) {
  auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(2023, 1, 31));
  EXPECT_EQ(picker->GetLabel()->GetText(), u"01/31/2023");
  Press(u'\r');
  ASSERT_TRUE(picker->IsEditorOpen());
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 31 ", u" 01 ", u"2023"));
  Screenshot("date_editor");

  // Editing starts on the day, so one step to the right reaches the month.
  Press(SCAN_RIGHT);
  Press(SCAN_UP);
  // Stepping the month does not correct the day: 31 stays on show beside February until the day
  // itself is stepped.
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 31 ", u" 02 ", u"2023"));
  // A day left above the month's end wraps on the next step up.
  Press(SCAN_LEFT);
  Press(SCAN_UP);
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 01 ", u" 02 ", u"2023"));
  Press(SCAN_DOWN);
  // February 2023 has 28 days, so a step down from 1 wraps to 28.
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 28 ", u" 02 ", u"2023"));
  // Left from the first field wraps round to the last one, the year.
  Press(SCAN_LEFT);
  Press(SCAN_DOWN);
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 28 ", u" 02 ", u"2022"));

  Press(u'\r');
  EXPECT_FALSE(picker->IsEditorOpen());
  const auto set = Reported(EVENT_ACTIVATE);
  ASSERT_EQ(set.size(), 1u);
  ASSERT_TRUE(set[0].Time());
  EXPECT_EQ(set[0].Time()->Year, 2022);
  EXPECT_EQ(set[0].Time()->Month, 2);
  EXPECT_EQ(set[0].Time()->Day, 28);
  // One opening and one closing, although many keys were pressed in between.
  EXPECT_THAT(Notices(), ElementsAre(kNoticeEditorOpened, kNoticeEditorClosed));
  EXPECT_EQ(picker->GetLabel()->GetText(), u"02/28/2022");
}

TEST_F(Picker, LeapYearsFollowTheGregorianRule) {
  struct Case {
    uint16_t year;
    uint8_t day;
    EFI_SCAN_CODE key;
    const char16_t* shown;
  };
  // A century is a leap year only if 400 divides it: 2000 has a 29 February and 2100 has none, so
  // a step up from 28 gives 29 in the first and 1 in the second. The last case reaches the 29 from
  // the other side, by wrapping down from 1.
  for (const Case& c :
       {Case{2023, 28, SCAN_UP, u" 01 "}, Case{2024, 28, SCAN_UP, u" 29 "}, Case{2000, 28, SCAN_UP, u" 29 "},
        Case{2100, 28, SCAN_UP, u" 01 "}, Case{2000, 1, SCAN_DOWN, u" 29 "}}) {
    auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(c.year, 2, c.day));
    Press(u'\r');
    Press(c.key);
    EXPECT_EQ(picker->GetFieldLabel(0)->GetText(), c.shown) << c.year;
    Press(SCAN_ESC);
    // The pickers are all made in the same area, so each is hidden before the next one takes its
    // place.
    picker->SetState(WidgetState::kHidden);
  }
}

TEST_F(Picker, YearsWrapBetweenTheirBounds) {
  auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(2100, 6, 1));
  Press(u'\r');
  Press(SCAN_LEFT);
  Press(SCAN_UP);
  // The years run from 1990 to 2100, both included, and wrap in either direction.
  EXPECT_EQ(picker->GetFieldLabel(2)->GetText(), u"1990");
  Press(SCAN_DOWN);
  EXPECT_EQ(picker->GetFieldLabel(2)->GetText(), u"2100");
}

TEST_F(Picker, TheTimeEditorWrapsEachFieldWithoutCarrying) {
  auto* picker = MakePicker<CTimePicker>(VALUE_TIME, Time(23, 59, 59));
  EXPECT_EQ(picker->GetLabel()->GetText(), u"23:59:59");
  Press(u'\r');
  // Steps the hour first, then the minute, then the second. A carry would therefore show: the
  // minute going from 59 to 00 would turn the finished hour into 01, and the second would do the
  // same to the minute.
  for (int field = 0; field < 3; ++field) {
    Press(SCAN_UP);
    Press(SCAN_RIGHT);
  }
  EXPECT_THAT(Fields(*picker), ElementsAre(u" 00 ", u" 00 ", u"00"));
  Press(u'\r');
  const auto set = Reported(EVENT_ACTIVATE);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].Time()->Hour, 0);
  EXPECT_EQ(set[0].Time()->Second, 0);
  // The year comes from the value given at the start; the time editor has no field for it.
  EXPECT_EQ(set[0].Time()->Year, 2024);
}

TEST_F(Picker, CancelReportsNoValueAndEscapeNothing) {
  auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(2024, 3, 3));
  const int32_t closedHeight = picker->GetElement()->GetHeight();
  Press(u'\r');
  EXPECT_GT(picker->GetElement()->GetHeight(), closedHeight);
  Press(SCAN_UP);
  // The step up to 4 is thrown away, and no activation is reported.
  Press(SCAN_ESC);
  EXPECT_FALSE(picker->IsEditorOpen());
  EXPECT_EQ(picker->GetElement()->GetHeight(), closedHeight);
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());

  Press(u'\r');
  Press(SCAN_UP);
  const CElement* editor = picker->GetFieldLabel(0)->GetElement()->GetParent();
  // The editor's last child is its cancel button. Unlike Escape, it reports an activation, but one
  // with no value in it.
  Click(editor->GetLastChild());
  EXPECT_FALSE(picker->IsEditorOpen());
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  EXPECT_FALSE(HasValue(Reported(EVENT_ACTIVATE)[0].value));
  EXPECT_THAT(Notices(),
              ElementsAre(kNoticeEditorOpened, kNoticeEditorClosed, kNoticeEditorOpened, kNoticeEditorClosed));
  // Both edits stepped the day to 4, yet the picker's own value is still the 3 it was made with.
  EXPECT_EQ(std::get<EFI_TIME>(picker->GetValue()).Day, 3);
}

TEST_F(Picker, AnOpenPickerThatFitsItsEditorFollowsItsHeight) {
  auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(2024, 3, 3));
  Press(u'\r');
  const CElement* field = picker->GetFieldLabel(0)->GetElement();
  const int32_t open = picker->GetElement()->GetHeight();

  // A taller field makes the editor lay out again; the picker hears of it and takes the new height.
  picker->GetFieldLabel(1)->GetElement()->SetHeight(field->GetHeight() + 40);
  Settle();
  // The field outgrew the day's field by 40, so the editor, and the picker round it, must be at
  // least that much taller than before.
  EXPECT_GE(picker->GetElement()->GetHeight(), open + 40);
  Press(SCAN_ESC);
  EXPECT_LT(picker->GetElement()->GetHeight(), open);
}

TEST_F(Picker, APickerOfFixedHeightShowsItsValueAgainAfterEditing) {
  // Even without PROP_AUTO_HEIGHT the picker grows while its editor is open, so closing has to
  // bring back the exact height and the label with it.
  constexpr ItemProperty kFixed[] = {{PROP_TEXT_COLOR, 0xFFFFFFFF}, {PROP_FONT_SIZE, 14}};
  auto* picker =
      Make<CTimePicker>({100, 100, 400, 140}, {.properties = kFixed, .kind = VALUE_TIME, .value = Time(9, 5, 0)});
  const CElement* label = picker->GetLabel()->GetElement();
  const int32_t height = label->GetHeight();
  const int32_t closed = picker->GetElement()->GetHeight();
  Press(u'\r');
  EXPECT_GT(picker->GetElement()->GetHeight(), closed);
  Press(SCAN_ESC);
  EXPECT_EQ(picker->GetElement()->GetHeight(), closed);
  EXPECT_TRUE(label->IsVisible());
  EXPECT_EQ(label->GetHeight(), height);
}

TEST_F(Picker, TheArrowButtonsStepTheirFields) {
  auto* picker = MakePicker<CDatePicker>(VALUE_DATE, Date(2024, 3, 3));
  Press(u'\r');
  const CElement* editor = picker->GetFieldLabel(0)->GetElement()->GetParent();
  // The editor's first child is the up button of the day, so two clicks take the day from 3 to 5.
  CElement* firstUp = editor->GetFirstChild();
  Click(firstUp);
  Click(firstUp);
  EXPECT_EQ(picker->GetFieldLabel(0)->GetText(), u" 05 ");
  // A click far outside the picker closes the editor as Escape does, without an activation.
  Click({900, 700});
  EXPECT_FALSE(picker->IsEditorOpen());
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());
}

}  // namespace
