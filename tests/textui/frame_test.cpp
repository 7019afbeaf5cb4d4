// A main frame of five rows with more prompts than fit.
#include <gmock/gmock.h>

#include "engine/strings/hii_protocols.h"
#include "generated/strings.h"
#include "tests/textui/text_setup_fixture.h"
#include "textui/screen/screen_buffer.h"

namespace {

constexpr size_t kRows = 5;
// Ten prompts against five rows, so the list must scroll. What the strings say plays no part.
constexpr uint16_t kPrompts[] = {STR_OK,      STR_CANCEL,  STR_YES,      STR_NO,          STR_ERROR,
                                 STR_WARNING, STR_ENABLED, STR_DISABLED, STR_SAVE_VALUES, STR_CLEAR_OLD};

// Drives a TextFrame directly, with no application running; the base fixture supplies the strings
// and the screen. The opcodes are declared before the frame, so the bytes that its records were
// made from outlive it.
class SmallFrame : public TextSetupFixture {
 protected:
  SmallFrame() : frame_(FrameLayout{FRAME_TYPE_MAIN, 1, 3, 40, kRows, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY}, 1) {
    for (size_t index = 0; index < std::size(kPrompts); ++index) {
      opcodes_[index] = {.Header = {EFI_IFR_SUBTITLE_OP, sizeof(EFI_IFR_SUBTITLE)},
                         .Statement = {.Prompt = kPrompts[index]}};
      const ControlRecord record{
          .handle = DriverHiiHandle,
          .kind = CONTROL_KIND_PROMPT,
          .flags = CONTROL_FLAG_VISIBLE,
          .opcode = IfrOp({reinterpret_cast<const uint8_t*>(&opcodes_[index]), sizeof opcodes_[index]})};
      EXPECT_EQ(frame_.AddControl(record), EFI_SUCCESS);
    }
    frame_.FocusControlAt(0);
    frame_.Draw();
  }

  // Draws after the key, so that BarAt and the visible range show the state the key led to.
  EFI_STATUS Key(uint16_t scanCode) {
    TEXT_ACTION action{.kind = TEXT_ACTION_KEY, .key = {.scanCode = scanCode}};
    const EFI_STATUS status = frame_.HandleAction(action);
    frame_.Draw();
    return status;
  }

  // The frame begins at row 3 and column 1 and is 40 wide, so the bar stands at 1 + 40 = 41, just
  // past its last column.
  char16_t BarAt(size_t line) const { return ActiveScreenBuffer[(3 + line) * ScreenColumns + 41].character; }

  std::array<EFI_IFR_SUBTITLE, std::size(kPrompts)> opcodes_{};
  TextFrame frame_;
};

TEST_F(SmallFrame, ScrollsWithTheFocusAndShowsWhereItIs) {
  EXPECT_EQ(frame_.lastVisible, kRows - 2);
  EXPECT_TRUE(frame_.ShowsScrollBar());
  EXPECT_EQ(BarAt(0), u'\u25B2');
  EXPECT_EQ(BarAt(kRows - 2), u'\u25BC');
  EXPECT_EQ(BarAt(1), u'\u2588');

  // Four steps put the focus on index 4, one past the last visible, so the range moves by one.
  for (size_t step = 0; step < kRows - 1; ++step) Key(SCAN_DOWN);
  EXPECT_EQ(frame_.focused, kRows - 1);
  EXPECT_EQ(frame_.firstVisible, 1u);

  Key(SCAN_END);
  EXPECT_EQ(frame_.lastVisible, std::size(kPrompts) - 1);
  EXPECT_EQ(BarAt(kRows - 3), u'\u2588');
  // Down on the last prompt goes round to the first, and Up on the first goes back to the last;
  // the range follows the focus.
  Key(SCAN_DOWN);
  EXPECT_EQ(frame_.firstVisible, 0u);
  EXPECT_EQ(frame_.focused, 0u);
  Key(SCAN_UP);
  EXPECT_EQ(frame_.focused, std::size(kPrompts) - 1);
  Key(SCAN_HOME);
  EXPECT_EQ(frame_.firstVisible, 0u);
}

TEST_F(SmallFrame, HomeAndEndStopWhenAControlIsTallerThanTheFrame) {
  // The fourth control is now 8 rows high in a frame of 5.
  frame_.controls[3]->SetDimensions(38, kRows + 3);
  // Nothing can make the range move past the tall control, and the keys return all the same.
  EXPECT_EQ(Key(SCAN_END), EFI_SUCCESS);
  EXPECT_EQ(Key(SCAN_HOME), EFI_SUCCESS);
  EXPECT_EQ(frame_.firstVisible, 0u);
}

}  // namespace
