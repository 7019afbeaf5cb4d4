/*
 * Drives a drop-down through key presses and clicks and checks it from outside: the text in its
 * box, the rows its list shows, pixels on the screen and the choices it reports. Each fixture test
 * binds a widget with MakeDropDown, which leaves the focus on it, so keys can follow at once. The
 * fixture records a reported choice and sets it back as the value, and that is why the box's text
 * and the next step follow from the choice before. The last test calls the tag parsers directly,
 * without a widget.
 */
#include "gui/widgets/editors/drop_down.h"

#include <gmock/gmock.h>

#include "gui/runtime/application.h"
#include "gui/widgets/editors/option_tags.h"
#include "tests/gui/widgets/editor_fixture.h"

namespace {

using testing::ElementsAre;

// Texts count from 1 while values count from 0: Options(12) runs from "Option 1" to "Option 12",
// and value 11 is "Option 12".
OptionListContent Options(size_t count) {
  OptionListContent content;
  for (size_t index = 0; index < count; ++index) {
    content.options.push_back({u"Option " + Int64ToDecimalString(static_cast<int64_t>(index + 1))});
  }
  return content;
}

constexpr ItemProperty kFieldStyle[] = {{PROP_FONT_SIZE, 14},
                                        {PROP_TEXT_COLOR, 0xFFFFFFFF},
                                        {PROP_LIST_FOCUS_TEXT_COLOR, 0xFF1CECFE},
                                        {PROP_ROW_FOCUS_BACKGROUND_COLOR, 0xFF15505A}};

class DropDown : public EditorFixture {
 protected:
  CDropDown* MakeDropDown(OptionListContent content, uint64_t index, gfx::Rect area = {100, 100, 350, 128}) {
    return Make<CDropDown>(area, {.properties = kFieldStyle, .content = content, .kind = VALUE_OPTION, .value = index});
  }

  // The record is not cleared within a test, so a later check lists the earlier choices as well.
  // Two drop-downs in one test write into the same record.
  std::vector<uint64_t> Chosen() const {
    std::vector<uint64_t> rows;
    for (const WidgetEvent& event : Reported(EVENT_ACTIVATE)) rows.push_back(*event.Number());
    return rows;
  }

  // The rows whose middle the list's viewport shows.
  size_t ShownRows(const CDropDown& dropDown) const {
    const gfx::Rect view = dropDown.GetList()->GetElement()->GetScreenRect();
    size_t shown = 0;
    for (const COptionItem* row : dropDown.GetList()->GetRows()) {
      const gfx::Rect rect = row->GetElement()->GetScreenRect();
      // A row cut by the viewport's edge counts if its middle is still inside: a row from 90 to
      // 118 has its middle at 104 and counts in a view that ends at 110, but not in one that ends
      // at 100.
      if (view.Contains(rect.left + 5, (rect.top + rect.bottom) / 2)) ++shown;
    }
    return shown;
  }

  std::u16string Shown(const CDropDown& dropDown) const { return dropDown.GetLabel()->GetText(); }
};

TEST_F(DropDown, TwelveOptionsOpenTenRowsHighAndEndChoosesTheLast) {
  CDropDown* dropDown = MakeDropDown(Options(12), 2);
  EXPECT_EQ(Shown(*dropDown), u"Option 3");
  Press(u'\r');
  ASSERT_TRUE(dropDown->IsOpen());
  // Item refresh is off while the list is open and must come back when it closes, which is checked
  // after the choice below.
  EXPECT_FALSE(ItemRefreshEnabled);
  EXPECT_EQ(ShownRows(*dropDown), 10u);
  EXPECT_EQ(dropDown->GetList()->GetHighlightedRow(), 2u);
  // The focused row's band lies inside the list's frame, on the left as on the right.
  const gfx::Rect list = dropDown->GetList()->GetElement()->GetScreenRect();
  const gfx::Rect band = dropDown->GetList()->GetRows()[2]->GetElement()->GetScreenRect();
  EXPECT_EQ(band.left - list.left, list.right - band.right);
  EXPECT_GT(band.left - list.left, 1);

  // End lights row 11, which is not among the first ten, so the viewport has to scroll and must
  // still show ten full rows afterwards.
  Press(SCAN_END);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(ShownRows(*dropDown), 10u);
  Screenshot("drop_down_open_at_end");
  Press(u'\r');
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_TRUE(ItemRefreshEnabled);
  EXPECT_THAT(Chosen(), ElementsAre(11));
  EXPECT_EQ(Shown(*dropDown), u"Option 12");
}

TEST_F(DropDown, EscapeAndTheSidewaysArrowsCloseWithoutAChoice) {
  CDropDown* dropDown = MakeDropDown(Options(12), 0);
  for (const EFI_SCAN_CODE key : {SCAN_ESC, SCAN_LEFT, SCAN_RIGHT}) {
    Press(u'\r');
    // Down moves the highlight off the current option, so the closing key has something to
    // discard. If it chose the lit row instead, Chosen would not stay empty.
    Press(SCAN_DOWN);
    ASSERT_TRUE(dropDown->IsOpen());
    Press(key);
    EXPECT_FALSE(dropDown->IsOpen());
  }
  EXPECT_TRUE(Chosen().empty());
  // Reopened, the list lights the current option again.
  Press(u'\r');
  EXPECT_EQ(dropDown->GetList()->GetHighlightedRow(), 0u);
}

TEST_F(DropDown, PlusAndMinusStepAClosedDropDownAroundTheEnds) {
  CDropDown* dropDown = MakeDropDown(Options(12), 0);
  Press(u'-');
  EXPECT_FALSE(dropDown->IsOpen());
  Press(u'+');
  Press(u'+');
  // From 0, minus wraps to 11, plus wraps back to 0, and the second plus gives 1. Each step starts
  // from the value that the fixture stored after the one before.
  EXPECT_THAT(Chosen(), ElementsAre(11, 0, 1));
  EXPECT_EQ(Shown(*dropDown), u"Option 2");
  // The list still takes no focus of its own, and Enter and Esc still work.
  EXPECT_FALSE(dropDown->GetList()->GetElement()->IsFocusable());
  Press(u'\r');
  EXPECT_TRUE(dropDown->IsOpen());
  Press(SCAN_ESC);
  EXPECT_FALSE(dropDown->IsOpen());
}

TEST_F(DropDown, PointerOpensChoosesAndClosesElsewhere) {
  CDropDown* dropDown = MakeDropDown(Options(4), 0);
  Click(dropDown->GetLabel()->GetElement());
  ASSERT_TRUE(dropDown->IsOpen());
  Click(dropDown->GetList()->GetRows()[3]->GetElement());
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_THAT(Chosen(), ElementsAre(3));

  Click(dropDown->GetLabel()->GetElement());
  ASSERT_TRUE(dropDown->IsOpen());
  // This point is far from the box, which spans 100 to 350 by 100 to 128. Such a click closes the
  // list and adds nothing to the choices.
  Click({800, 600});
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_THAT(Chosen(), ElementsAre(3));
}

TEST_F(DropDown, AClickedListTakesTheArrowsAndClosesOnItsChoice) {
  CDropDown* first = MakeDropDown(Options(4), 0);
  CDropDown* second = MakeDropDown(Options(4), 0, {100, 200, 350, 228});
  // MakeDropDown left the focus on the second box. It goes to the first, so the click below has to
  // bring it over itself.
  GetApplication().SetFocus(first->GetElement());
  Settle();
  // The box can be clicked on its label or on its own element, and both ways must open the list
  // and leave the focus on the box, not on the list.
  for (CElement* opener : {second->GetLabel()->GetElement(), second->GetElement()}) {
    Click(opener);
    ASSERT_TRUE(second->IsOpen());
    EXPECT_EQ(GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused), second->GetElement());
    // Read rather than assumed, because the rounds differ: the first starts at row 0 and chooses
    // 1, the second starts at the stored 1 and chooses 2.
    const size_t lit = second->GetList()->GetHighlightedRow();
    // A reference colour from 172 pixels under the box's bottom edge at 228. The lit row's spot
    // must differ from it while the list is open and match it once the list has closed.
    const gfx::Color closed = ScreenPixel(110, 400);
    Press(SCAN_DOWN);
    EXPECT_EQ(second->GetList()->GetHighlightedRow(), lit + 1);
    Settle();
    // The lit row's fill, left of its text.
    const gfx::Point row = {110, Center(second->GetList()->GetRows()[lit + 1]->GetElement()).y};
    EXPECT_NE(ScreenPixel(row.x, row.y), closed);
    Press(u'\r');
    Settle();
    EXPECT_FALSE(second->IsOpen());
    // Gone from the screen too, not only from the tree.
    EXPECT_EQ(ScreenPixel(row.x, row.y), closed);
    EXPECT_EQ(GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused), second->GetElement());
    GetApplication().SetFocus(first->GetElement());
    Settle();
  }
  EXPECT_THAT(Chosen(), ElementsAre(1, 2));
  EXPECT_FALSE(first->IsOpen());
}

TEST_F(DropDown, ATextTooLongForTheBoxIsCutWithAMarkInTheBoxAndInItsRow) {
  OptionListContent content = Options(2);
  content.options[0].text = u"UEFI: QEMU USB HARDDRIVE (64MB) of a long name";
  CDropDown* dropDown = MakeDropDown(content, 0, {100, 100, 300, 128});
  Press(u'\r');
  ASSERT_TRUE(dropDown->IsOpen());
  Screenshot("drop_down_long_option");
  const COptionItem* first = dropDown->GetList()->GetRows()[0];
  const COptionItem* second = dropDown->GetList()->GetRows()[1];
  // One line each.
  EXPECT_EQ(first->GetElement()->GetHeight(), second->GetElement()->GetHeight());
  // The box's label and the row's label are cut separately, each to its own width, so both go
  // through the same checks.
  for (const CTextLabel* label : {dropDown->GetLabel(), first->GetLabel()}) {
    const std::u16string shown = label->ShownText();
    EXPECT_TRUE(shown.ends_with(u"...")) << std::string(shown.begin(), shown.end());
    // Without the three dots, what is left must be the beginning of the full text. The size check
    // below then asks for at least six real characters, as nine with the mark is the least that
    // passes.
    EXPECT_TRUE(content.options[0].text->starts_with(shown.substr(0, shown.size() - 3)));
    EXPECT_GT(shown.size(), 8u);
    EXPECT_LE(MeasureText(shown, label->TextPaint()), label->GetElement()->GetWidth() - label->GetRightInset());
  }
  EXPECT_EQ(second->GetLabel()->ShownText(), u"Option 2");
}

TEST_F(DropDown, NearTheBottomTheListOpensUpwards) {
  CDropDown* low = MakeDropDown(Options(6), 0, {100, 700, 350, 728});
  Press(u'\r');
  ASSERT_TRUE(low->IsOpen());
  const gfx::Rect list = low->GetList()->GetElement()->GetScreenRect();
  EXPECT_LE(list.bottom, 700);
  // The box's top edge is at 700, so the list has to end there or higher. The height check keeps a
  // list that was never laid out from passing.
  EXPECT_GT(list.Height(), 0);
  Screenshot("drop_down_upwards");
}

TEST_F(DropDown, AColourTagColoursTheRowAndTheValue) {
  OptionListContent content = Options(2);
  // The 05 is the length of the text after the bracket, so "HelloXX" shows as "Hello". The first
  // colour goes to the text and the second to the fill, in the row and in the box.
  content.options[0].text = u"[:C,05,FFFF0000,FF00FF00]HelloXX";
  content.options[1].text = u"[:C,FF";
  CDropDown* dropDown = MakeDropDown(content, 0);
  EXPECT_EQ(Shown(*dropDown), u"Hello");
  EXPECT_EQ(dropDown->GetLabel()->GetElement()->GetForegroundColor(), 0xFFFF0000u);
  EXPECT_EQ(dropDown->GetPanel().fill, 0xFF00FF00u);
  const COptionItem* tagged = dropDown->GetList()->GetRows()[0];
  EXPECT_EQ(tagged->GetLabel()->GetText(), u"Hello");
  EXPECT_EQ(tagged->GetElement()->GetBackgroundColor(), 0xFF00FF00u);

  // A text too short for its tag is shown as it stands.
  dropDown->SetValue(uint64_t{1});
  EXPECT_EQ(Shown(*dropDown), u"[:C,FF");
  // Without a tag that can be read, the text colour falls back to the one in kFieldStyle, and the
  // red of the option before must not linger.
  EXPECT_EQ(dropDown->GetLabel()->GetElement()->GetForegroundColor(), 0xFFFFFFFFu);
}

TEST_F(DropDown, AStatusTagShowsItsTextWhicheverOfTheTwoRealOptionsIsChosen) {
  OptionListContent content = Options(3);
  // A status entry takes over the box's text but is no option itself: three entries give two rows,
  // and 05 cuts "ALERTING" to "ALERT".
  content.options[2].text = u"[:S,05,R,,,,]ALERTING";
  CDropDown* dropDown = MakeDropDown(content, 1);
  EXPECT_EQ(Shown(*dropDown), u"ALERT");
  EXPECT_EQ(dropDown->GetLabel()->GetElement()->GetForegroundColor(), 0xFFFF0037u);
  EXPECT_FALSE(dropDown->GetElement()->GetOwnerPaintFlag2());
  ASSERT_EQ(dropDown->GetList()->GetRows().size(), 2u);

  // The status is only what the box shows: the two options before it are chosen as in any drop-down.
  Press(u'\r');
  ASSERT_TRUE(dropDown->IsOpen());
  Screenshot("drop-down-status-open");
  Press(SCAN_END);
  EXPECT_EQ(dropDown->GetList()->GetHighlightedRow(), 1u);
  Press(SCAN_DOWN);
  Press(SCAN_PAGE_DOWN);
  EXPECT_EQ(dropDown->GetList()->GetHighlightedRow(), 1u);
  // Plus counts the two real options alone: from 1 it passes the end and wraps to 0, not to the
  // status entry at index 2.
  Press(u'+');
  EXPECT_THAT(Chosen(), ElementsAre(0));
  dropDown->SetValue(uint64_t{0});
  EXPECT_EQ(Shown(*dropDown), u"ALERT");
  Click(dropDown->GetElement());
  ASSERT_TRUE(dropDown->IsOpen());
  Click(dropDown->GetList()->GetRows()[1]->GetElement());
  EXPECT_THAT(Chosen(), ElementsAre(0, 1));
  Press(u'-');
  EXPECT_THAT(Chosen(), ElementsAre(0, 1, 0));

  // With N in place of S the third entry no longer takes over the box, so value 1 shows its own
  // text again and the paint flag is set once more.
  content.options[2].text = u"[:N,05,R,,,,]ALERT";
  dropDown->SetItemData(content);
  dropDown->SetValue(uint64_t{1});
  EXPECT_EQ(Shown(*dropDown), u"Option 2");
  EXPECT_TRUE(dropDown->GetElement()->GetOwnerPaintFlag2());
}

TEST_F(DropDown, AShorterRefillDropsTheSurplusRows) {
  CDropDown* dropDown = MakeDropDown(Options(12), 11);
  dropDown->SetItemData(Options(3));
  EXPECT_EQ(dropDown->GetList()->GetRows().size(), 3u);
  // The surplus rows must leave the element tree too, not just the list's vector, or they would
  // still be laid out and drawn.
  EXPECT_EQ(dropDown->GetList()->GetContentElement()->GetLastChild(), dropDown->GetList()->GetRows()[2]->GetElement());
  Press(u'\r');
  Press(u'\r');
  // The old value 11 lies beyond the three options. Opening and choosing at once reports 2, the
  // last row there is.
  EXPECT_THAT(Chosen(), ElementsAre(2));

  dropDown->SetItemData(OptionListContent{});
  EXPECT_EQ(dropDown->GetList()->GetElement()->GetHeight(), 0);
  Press(u'\r');
  EXPECT_FALSE(dropDown->IsOpen());
}

TEST(OptionTags, ReadOnlyWhatTheTextHolds) {
  EXPECT_FALSE(ParseColorTag(u"[:C,FF"));
  // The length is hexadecimal, so FF announces 255 characters where five follow. The parser takes
  // the five and does not read past the end.
  const auto tag = ParseColorTag(u"[:C,FF,FFFF0000,FF00FF00]short");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->text, u"short");
  OptionListContent content = Options(3);
  content.options[2].text = u"[:S,10,B,,,,]";
  const auto status = FindStatusTag(content);
  ASSERT_TRUE(status);
  // The same holds for a status of 16 announced characters and none present: the tag is found,
  // with an empty text.
  EXPECT_EQ(status->text, u"");
  EXPECT_EQ(status->color, 0xFFFFFFFFu);
}

}  // namespace
