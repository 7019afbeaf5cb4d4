/*
 * Feeds a TextInputReader from a simulated keyboard and clock, then checks shift-state matching by
 * table. The reader holds one action at a time: GetNextAction gives the same one until
 * ClearAction, so a caller must clear it to see the next.
 */
#include <gtest/gtest.h>

#include "board/entries.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/keyboard.h"
#include "textui/input/input_reader.h"
#include "textui/input/keys.h"

using namespace std::chrono_literals;

namespace {

class TextInput : public testing::Test {
 protected:
  TextInput() {
    sim::PowerOn();
    sim::Keys().Install();
    board::ConsoleControlEntry(gImageHandle, gST);
    board::KeysEntry(gImageHandle, gST);
  }
};

TEST_F(TextInput, KeysTypedAheadAreDroppedAndAnActionStaysUntilCleared) {
  TextInputReader reader;
  sim::Keys().Type(u"\t\t\t");

  // This read takes one Tab and drops the other two, which is why nothing is left once the x has
  // been read.
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  ASSERT_TRUE(reader.action.IsKey());
  EXPECT_EQ(reader.action.key.unicodeChar, u'\t');
  // The x comes after that read, so it is kept while the Tab is still being held.
  sim::Keys().Press(u'x');
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  EXPECT_EQ(reader.action.key.unicodeChar, u'\t');

  reader.ClearAction();
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  EXPECT_EQ(reader.action.key.unicodeChar, u'x');
  reader.ClearAction();
  EXPECT_EQ(reader.GetNextAction(), EFI_UNSUPPORTED);
  EXPECT_EQ(reader.action.kind, TEXT_ACTION_NONE);
}

TEST_F(TextInput, TicksThatWereNotTakenArriveAsOneActionBeforeAKey) {
  TextInputReader reader;
  sim::Advance(120ms);
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  ASSERT_TRUE(reader.action.IsTick());
  // The counts fit a tick every 100 ms: the first 120 ms contain one, and the next 350 ms contain
  // those at 200, 300 and 400.
  EXPECT_EQ(reader.action.ticks, 1u);

  reader.ClearAction();
  // The key is pressed before the time passes, yet the ticks are handed out first and the key
  // waits for the next read.
  sim::Keys().Press(SCAN_UP);
  sim::Advance(350ms);
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  ASSERT_TRUE(reader.action.IsTick());
  EXPECT_EQ(reader.action.ticks, 3u);

  reader.ClearAction();
  ASSERT_EQ(reader.GetNextAction(), EFI_SUCCESS);
  EXPECT_TRUE(reader.action.IsKey());
  EXPECT_EQ(reader.action.key.scanCode, SCAN_UP);
}

TEST(ShiftStates, APairInThePatternAcceptsEitherKeyAndASingleBitOnlyItsOwn) {
  constexpr uint32_t kValid = EFI_SHIFT_STATE_VALID;
  // A held key that the pattern does not name spoils the match, as Control does beside Shift. The
  // valid bit may be missing from the pattern, and an empty pattern matches when no shift key is
  // held.
  const struct {
    uint32_t actual;
    uint32_t pattern;
    bool matches;
  } cases[] = {
      {kValid | EFI_LEFT_SHIFT_PRESSED, kValid | kEitherShift, true},
      {kValid | EFI_RIGHT_SHIFT_PRESSED, kValid | kEitherShift, true},
      {kValid | kEitherShift, kValid | kEitherShift, true},
      {kValid, kValid | kEitherShift, false},
      {kValid | EFI_LEFT_SHIFT_PRESSED, EFI_LEFT_SHIFT_PRESSED, true},
      {kValid | EFI_RIGHT_SHIFT_PRESSED, EFI_LEFT_SHIFT_PRESSED, false},
      {kValid | EFI_LEFT_SHIFT_PRESSED | EFI_LEFT_CONTROL_PRESSED, kValid | kEitherShift, false},
      {kValid | EFI_RIGHT_ALT_PRESSED | EFI_LEFT_LOGO_PRESSED, kEitherAlt | kEitherLogo, true},
      {kValid | EFI_RIGHT_CONTROL_PRESSED, kEitherControl | EFI_LEFT_ALT_PRESSED, false},
      {kValid, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShiftStateMatches(c.actual, c.pattern), c.matches) << std::hex << c.actual << " " << c.pattern;
  }
}

}  // namespace
