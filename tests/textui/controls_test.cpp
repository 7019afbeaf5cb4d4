// Editing each kind of question in the text-mode setup, over the board's forms.
#include <gmock/gmock.h>

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "platform/base/text.h"
#include "tests/textui/text_setup_fixture.h"
#include "textui/controls/calendar.h"

namespace {

using Controls = TextSetupFixture;

// Picks a question by its range instead of its prompt, and returns the first match or null. The
// last condition is evaluated when this is called, so a question that another setting still hides
// is passed over.
const ControlRecord* NumericFrom0To100() {
  return TextSetupFixture::FindControl([](const ControlRecord& control) {
    return control.kind == CONTROL_KIND_NUMERIC && IfrGetMinimum(control.opcode) == 0 &&
           IfrGetMaximum(control.opcode) == 100 && !control.Has(CONTROL_FLAG_READ_ONLY) &&
           EvaluateControlConditions(control) == CONTROL_SHOWN;
  });
}

// January and February count as the end of the year before, so leap days and turns of centuries are the hard cases.
TEST(Calendar, KnowsTheWeekday) {
  // A century year is a leap year only when 400 divides it: 2000 has a 29 February, while in 1900
  // the day before 1 March is 28 February.
  const struct {
    uint16_t year;
    uint8_t month, day;
    unsigned weekday;  // from 0 for Sunday
  } cases[] = {{2000, 1, 1, 6}, {2000, 2, 29, 2},  {1900, 3, 1, 4},  {2024, 2, 29, 4},
               {2100, 1, 1, 5}, {1999, 12, 31, 5}, {2026, 12, 29, 2}};
  for (const auto& [year, month, day, weekday] : cases) {
    // The unary plus turns the uint8_t month and day into int, since a stream would print them as
    // characters.
    EXPECT_EQ(DayOfWeek({.Year = year, .Month = month, .Day = day}), weekday) << year << '-' << +month << '-' << +day;
  }
}

TEST_F(Controls, OneOfListShowsMoreQuestionsAndNumericRefusesAValueOutOfRange) {
  const ControlRecord* profile = FindQuestion(u"CPU Fan Profile");
  ASSERT_TRUE(profile);
  Start(FormOf(*profile));
  ASSERT_TRUE(FocusPrompt(u"CPU Fan Profile")) << Dump();
  EXPECT_THAT(Narrow(RowWith(u"CPU Fan Profile")), testing::HasSubstr("[Standard]"));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"Turbo")) << Dump();
  // The list opens on Standard, the option in force, so three steps down reach Manual, whose
  // stored value is 3.
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(u'\r');
  EXPECT_THAT(Narrow(RowWith(u"CPU Fan Profile")), testing::HasSubstr("[Manual]"));
  EXPECT_EQ(CachedNumber(*profile), 3u);

  // Looked up only after Manual is stored, because the helper accepts a question only while its
  // conditions show it.
  const ControlRecord* duty = NumericFrom0To100();
  ASSERT_TRUE(duty);
  const uint64_t before = CachedNumber(*duty);
  ASSERT_TRUE(FocusQuestion(*duty)) << Dump();
  // The first digit replaces the 20 on show instead of extending it, so the field reads 200 and
  // not 20200.
  Type(u"200");
  EXPECT_THAT(Narrow(RowWith(u"Lower Point (%)")), testing::HasSubstr(" 200 "));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"Invalid Input Range")) << Dump();
  // Enter closes the message. The refused number is then gone from the row as well as never having
  // reached the cache.
  Press(u'\r');
  EXPECT_FALSE(Screen().Shows(u"Invalid Input Range")) << Dump();
  EXPECT_EQ(CachedNumber(*duty), before);
  // The blanks belong to the check: a bare "20" would also be found inside "200".
  EXPECT_THAT(Narrow(RowWith(u"Lower Point (%)")),
              testing::AllOf(testing::HasSubstr(" 20 "), testing::Not(testing::HasSubstr("200"))));

  // Typing after a refusal starts afresh too: the result is 42, not 2042.
  Type(u"42\r");
  EXPECT_EQ(CachedNumber(*duty), 42u);
}

TEST_F(Controls, DateTakesTypedDigitsWhenTheFieldIsLeft) {
  // The clock is read first so that SetTime gets a complete time in which only the date has
  // changed. The fixed date must be set before the page opens, as the row is compared with it,
  // weekday included.
  EFI_TIME now{};
  ASSERT_EQ(gRT->GetTime(&now, nullptr), EFI_SUCCESS);
  now.Year = 2024;
  now.Month = 5;
  now.Day = 20;
  ASSERT_EQ(gRT->SetTime(&now), EFI_SUCCESS);
  Start(10004);
  ASSERT_TRUE(FocusPrompt(u"System Date")) << Dump();
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("[Monday 05/20/2024]"));
  // Digits enter a two-digit field from the right: 05 becomes 51 and then 12. The 51 is no month,
  // yet it is shown without complaint, because the field is still being edited.
  Press(u'1');
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("51/20/2024"));
  Press(u'2');
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("12/20/2024"));
  // Tab leaves the month field, which sends the date to the clock. The weekday follows: 20
  // December 2024 is a Friday.
  Press(u'\t');
  EFI_TIME stored{};
  ASSERT_EQ(gRT->GetTime(&stored, nullptr), EFI_SUCCESS);
  EXPECT_EQ(stored.Month, 12);
  EXPECT_THAT(Narrow(RowWith(u"System Date")), testing::HasSubstr("[Friday 12/20/2024]"));
}

}  // namespace

namespace {

// Takes the first live control whose prompt begins with the given words, so they must be enough to
// tell it from the others. FindControl passes over controls without an opcode, so the token can be
// read from each one that arrives here.
const ControlRecord* QuestionStartingWith(std::u16string_view prompt) {
  return TextSetupFixture::FindControl([&](const ControlRecord& control) {
    return LoadHiiString(control.handle, IfrGetPromptToken(control.opcode)).starts_with(prompt);
  });
}

TEST_F(Controls, SignedNumericTestsTheTypedValueBeforeItIsCut) {
  const ControlRecord* offset = QuestionStartingWith(u"Temperature Offset");
  ASSERT_TRUE(offset);
  // The byte values expected below hold only for a question stored in one byte.
  ASSERT_EQ(IfrGetStorageWidth(offset->opcode), 1u);
  Start(FormOf(*offset));
  ASSERT_TRUE(FocusQuestion(*offset)) << Dump();
  // Cleared after the page has opened, so that the check below sees a flag raised by the edit
  // itself.
  ResetRequired = false;

  // The text is "0": one Backspace empties it, and then '-' is typed rather than stepping.
  Press(u'\b');
  Type(u"-5\r");
  // In one byte -5 is 256 - 5 = 251, or 0xFB. The cached number comes back without sign extension,
  // while the row shows it signed.
  EXPECT_EQ(CachedNumber(*offset), 0xFBu);
  EXPECT_THAT(Narrow(RowWith(u"Temperature Offset")), testing::HasSubstr(" -5 "));
  EXPECT_TRUE(ResetRequired);

  // -236 is 20 in one byte, which the range would take.
  Press(u'\b');
  // Two Backspaces, one for each character of "-5"; with text left in the field '-' would step the
  // value.
  Press(u'\b');
  Type(u"-236\r");
  EXPECT_TRUE(Screen().Shows(u"Invalid Input Range")) << Dump();
  Press(u'\r');
  EXPECT_EQ(CachedNumber(*offset), 0xFBu);

  // Stepping goes on from the stored -5, not from the refused text: -4 is 0xFC.
  Press(u'+');
  EXPECT_EQ(CachedNumber(*offset), 0xFCu);
}

TEST_F(Controls, StringIsEditedInAPopupAndStoredAtFullWidth) {
  const ControlRecord* tag = FindQuestion(u"Asset Tag");
  ASSERT_TRUE(tag);
  Start(FormOf(*tag));
  ASSERT_TRUE(FocusQuestion(*tag)) << Dump();
  Press(u'\r');
  Type(u"Rack 7\r");
  EXPECT_EQ(GetControlString(*tag), u"Rack 7");
  const std::vector<uint8_t> stored = GetControlBytes(*tag);
  ASSERT_EQ(stored.size(), IfrGetStorageWidth(tag->opcode));
  // Six characters of two bytes each fill the first 12 bytes, and the rest of the storage has to
  // be zero so that nothing of a longer, earlier text stays behind.
  EXPECT_TRUE(std::all_of(stored.begin() + 12, stored.end(), [](uint8_t byte) { return byte == 0; }));
  EXPECT_THAT(Narrow(RowWith(u"Asset Tag")), testing::HasSubstr("Rack 7"));

  // Esc in the popup keeps the text. While it is open, the cursor marks the last character typed.
  Press(u'\r');
  Type(u"X");
  const EFI_SIMPLE_TEXT_OUTPUT_MODE& console = *gST->ConOut->Mode;
  EXPECT_TRUE(console.CursorVisible);
  EXPECT_EQ(Screen().At(console.CursorColumn, console.CursorRow).character, u'X') << Dump();
  Press(SCAN_ESC);
  EXPECT_EQ(GetControlString(*tag), u"Rack 7");
}

TEST_F(Controls, CheckboxAndTimeStepWithPlusAndMinus) {
  const ControlRecord* numLock = FindQuestion(u"Num Lock at Start");
  ASSERT_TRUE(numLock);
  Start(FormOf(*numLock));
  ASSERT_TRUE(FocusQuestion(*numLock)) << Dump();
  const uint64_t before = CachedNumber(*numLock);
  Press(u'+');
  // The comparison holds for either starting state: before ^ 1 turns 0 into 1 and 1 into 0.
  EXPECT_EQ(CachedNumber(*numLock), before ^ 1);
  Press(u'-');
  EXPECT_EQ(CachedNumber(*numLock), before);
}

TEST_F(Controls, TimeStepsAndTypesItsFields) {
  Start(10004);
  ASSERT_TRUE(FocusPrompt(u"System Time")) << Dump();
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  now.Hour = 23;
  now.Minute = 5;
  // The clock is changed while the page is already open, so the step has to start from the clock's
  // present hour. From 23 it goes round to 0.
  gRT->SetTime(&now);
  Press(u'+');
  gRT->GetTime(&now, nullptr);
  EXPECT_EQ(now.Hour, 0);
  Press(u'\t');
  // The minutes 05 become 51 and then 12. The row shows them at once, and the Tab that follows
  // stores them.
  Type(u"12");
  EXPECT_THAT(Narrow(RowWith(u"System Time")), testing::HasSubstr(":12:"));
  Press(u'\t');
  gRT->GetTime(&now, nullptr);
  EXPECT_EQ(now.Minute, 12);
}

}  // namespace

namespace {

TEST_F(Controls, HexadecimalNumericTakesOnlyHexDigits) {
  const ControlRecord* serial = FindQuestion(u"Serial Number");
  ASSERT_TRUE(serial);
  Start(FormOf(*serial));
  ASSERT_TRUE(FocusQuestion(*serial)) << Dump();
  // The g is dropped without ending the edit, so the F joins the 1 and gives 0x1F. The row shows
  // it in lower case, with no prefix or padding.
  Type(u"1g");
  Type(u"F\r");
  EXPECT_EQ(CachedNumber(*serial), 0x1Fu);
  EXPECT_THAT(Narrow(RowWith(u"Serial Number")), testing::HasSubstr(" 1f "));
}

TEST_F(Controls, NumericStepsOnlyWithinItsRange) {
  const ControlRecord* limit = QuestionStartingWith(u"Power Limit");
  ASSERT_TRUE(limit);
  Start(FormOf(*limit));
  ASSERT_TRUE(FocusQuestion(*limit)) << Dump();
  Type(u"249800\r");
  ASSERT_EQ(CachedNumber(*limit), 249800u);
  // One more step would pass the maximum.
  Press(u'+');
  // The step is 500, as the '-' below shows. A '+' would give 250300, and the value stays where it
  // is instead of wrapping round or being cut to the maximum.
  EXPECT_EQ(CachedNumber(*limit), 249800u);
  Press(u'-');
  EXPECT_EQ(CachedNumber(*limit), 249300u);
  // Leaving the field with Tab stores what was typed.
  Type(u"40000\t");
  EXPECT_EQ(CachedNumber(*limit), 40000u);
}

}  // namespace
