/*
 * Checks that an option list marks, scrolls, reports and cancels as keys and clicks ask. MakeList
 * builds it with option 0 as its value, so row 0 starts out marked if there is one. Keys then move
 * the mark, which reports EVENT_ROW_LIT, and Enter or a click on a row reports EVENT_ACTIVATE with
 * the row's index. The mark moves at once while the rows scroll over time, so the tests wait 200
 * ms before they measure a scrolled row.
 */
#include "gui/widgets/editors/option_list.h"

#include <gmock/gmock.h>

#include "tests/gui/widgets/editor_fixture.h"

namespace {

using testing::ElementsAre;

constexpr ItemProperty kListStyle[] = {{PROP_FONT_SIZE, 14},
                                       {PROP_LIST_AUTO_HEIGHT, true},
                                       {PROP_CANCEL_ON_OUTSIDE_CLICK, true},
                                       {PROP_ROW_TEXT_COLOR, 0xFFFFFFFF},
                                       {PROP_ROW_FOCUS_BACKGROUND_COLOR, 0xFF15505A}};

class OptionList : public EditorFixture {
 protected:
  COptionList* MakeList(size_t count) {
    OptionListContent content;
    for (size_t index = 0; index < count; ++index) {
      content.options.push_back({u"Row " + Int64ToDecimalString(static_cast<int64_t>(index))});
    }
    return Make<COptionList>(
        {100, 100, 400, 600},
        {.properties = kListStyle, .content = content, .kind = VALUE_OPTION, .value = uint64_t{0}});
  }

  // Measured from the list's own frame, so the value changes as the rows scroll and not with the
  // list's place on the screen.
  int32_t RowTop(const COptionList& list, size_t row) const {
    return list.GetRows()[row]->GetElement()->GetScreenY() - list.GetElement()->GetScreenY();
  }
};

TEST_F(OptionList, TenRowsShowAndTheKeysScrollTheRest) {
  COptionList* list = MakeList(20);
  int32_t tenRows = 0;
  for (size_t row = 0; row < 10; ++row) tenRows += list->GetRows()[row]->GetElement()->GetHeight();
  // PROP_LIST_AUTO_HEIGHT overrides the 500 px given by MakeList: ten rows count, plus 8 px in
  // total around them.
  EXPECT_EQ(list->GetElement()->GetHeight(), tenRows + 8);

  // Nine steps reach row 9, the last one in view; the tenth scrolls by exactly one row.
  for (int press = 0; press < 9; ++press) Press(SCAN_DOWN);
  EXPECT_EQ(list->GetHighlightedRow(), 9u);
  const int32_t before = RowTop(*list, 0);
  Press(SCAN_DOWN);
  Wait(std::chrono::milliseconds(200));
  const int32_t rowHeight = list->GetRows()[0]->GetElement()->GetHeight();
  EXPECT_EQ(RowTop(*list, 0), before - rowHeight);

  Press(SCAN_HOME);
  Press(SCAN_PAGE_DOWN);
  // Page Down from row 0 marks row 19, and row 10 takes the place that row 0 had before. The mark
  // stops at both ends without wrapping.
  EXPECT_EQ(list->GetHighlightedRow(), 19u);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(RowTop(*list, 10), before);
  Press(SCAN_PAGE_UP);
  EXPECT_EQ(list->GetHighlightedRow(), 0u);
  Press(SCAN_UP);
  EXPECT_EQ(list->GetHighlightedRow(), 0u);
  Press(SCAN_END);
  Press(SCAN_DOWN);
  EXPECT_EQ(list->GetHighlightedRow(), 19u);
  Wait(std::chrono::milliseconds(200));
  Screenshot("option_list_at_end");

  Press(u'\r');
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  EXPECT_EQ(*Reported(EVENT_ACTIVATE)[0].Number(), 19u);
}

// The band of the focused row lies inside the frame with the same room on the left as on the right and at the top: on
// the left it used to reach as far as the frame.
TEST_F(OptionList, TheFocusedRowKeepsTheSameRoomInsideTheFrameOnEverySide) {
  COptionList* list = MakeList(3);
  ASSERT_EQ(list->GetHighlightedRow(), 0u);
  const CElement* frame = list->GetElement();
  const CElement* row = list->GetRows()[0]->GetElement();
  const int32_t left = row->GetScreenX() - frame->GetScreenX();
  const int32_t right = frame->GetScreenX() + frame->GetWidth() - (row->GetScreenX() + row->GetWidth());
  const int32_t top = row->GetScreenY() - frame->GetScreenY();
  EXPECT_EQ(left, right);
  EXPECT_EQ(left, top);
}

// The owner can say what the marked row holds before anything is chosen: each move of the mark is told once.
TEST_F(OptionList, ItTellsItsOwnerOfEachRowThatItMarks) {
  MakeList(3);
  for (const EFI_SCAN_CODE key : {SCAN_DOWN, SCAN_DOWN, SCAN_DOWN, SCAN_HOME, SCAN_HOME, SCAN_END}) Press(key);
  std::vector<uint64_t> marked;
  for (const WidgetEvent& event : Reported(EVENT_ROW_LIT)) marked.push_back(*event.Number());
  // The first 0 is told before a key is pressed. The keys then give 1 and 2, nothing for the third
  // Down at the last row, 0, nothing for the second Home, and 2.
  EXPECT_THAT(marked, ElementsAre(0u, 1u, 2u, 0u, 2u));
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());
}

TEST_F(OptionList, EscapeAndAClickElsewhereCancel) {
  COptionList* list = MakeList(5);
  Press(SCAN_DOWN);
  Press(SCAN_ESC);
  EXPECT_EQ(Reported(EVENT_CANCEL).size(), 1u);
  Click({800, 700});
  // Cancelling is just a report: the list stays usable, and the click on row 4 still activates it.
  EXPECT_EQ(Reported(EVENT_CANCEL).size(), 2u);
  Click(list->GetRows()[4]->GetElement());
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  EXPECT_EQ(*Reported(EVENT_ACTIVATE)[0].Number(), 4u);
}

TEST_F(OptionList, AListWithoutOptionsLeavesMovingToThePageAndStillCancels) {
  COptionList* list = MakeList(0);
  for (const BROWSER_ACTION key : {BROWSER_ACTION_SELECT, BROWSER_ACTION_UP, BROWSER_ACTION_DOWN, BROWSER_ACTION_HOME,
                                   BROWSER_ACTION_END, BROWSER_ACTION_PLUS, BROWSER_ACTION_PAGE_DOWN}) {
    // False leaves the key to the page. The initial value 0 has no row here and must not have
    // reported a marked one either.
    EXPECT_FALSE(list->HandleKey(key)) << key;
  }
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(list->HandleKey(BROWSER_ACTION_ESCAPE));
  EXPECT_EQ(Reported(EVENT_CANCEL).size(), 1u);
}

}  // namespace
