/*
 * Checks how scrolling lists move their content and the focus under keys and the pointer. The rows
 * sit in the content element, and scrolling shifts that element: its Y, or its X in the horizontal
 * list, is 0 at the start and goes negative. The limit is the list's size minus the content's, so
 * twenty 40 px rows in 300 px end at 300 - 800 = -500. A scroll by Home, End or an arrow is given
 * 200 ms before the new position is read.
 */
#include "gui/widgets/containers/horizontal_list.h"
#include "gui/widgets/containers/vertical_list.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

class ListContainer : public WidgetFixture {
 protected:
  // A 400 x 300 list at (100, 100) of `count` rows 40 px high.
  CVerticalListContainer* MakeList(int count) {
    auto* page = Make(WIDGET_PAGE, Root(), {{PROP_WIDTH, 1024}, {PROP_HEIGHT, 768}});
    list_ = Make<CVerticalListContainer>(WIDGET_VERTICAL_LIST, page->GetContentElement(),
                                         {{PROP_X, 100}, {PROP_Y, 100}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 300}});
    for (int i = 0; i < count; ++i) rows_.push_back(AddRow(list_->GetContentElement(), {0, 0, 400, 40}));
    Settle();
    return list_;
  }

  int32_t Scrolled() const { return list_->GetContentElement()->GetY(); }
  CElement* Row(size_t index) const { return rows_[index]->GetElement(); }

  CVerticalListContainer* list_ = nullptr;
  std::vector<CWidget*> rows_;
};

TEST_F(ListContainer, PagesByWholeRowsAndFocusesTheFirstRowInside) {
  MakeList(20);
  EXPECT_EQ(Row(19)->GetY(), 760);
  Focus(rows_[0]);
  Press(SCAN_PAGE_DOWN);
  // 300 px hold seven whole rows, so a page is 7 x 40 = 280 px. Row 7 then starts exactly at the
  // top edge, yet the focus goes to Row 8 at 320. The second page would reach -560 and stops at
  // the limit of -500.
  EXPECT_EQ(Scrolled(), -280);
  EXPECT_EQ(Focused(), Row(8));
  Press(SCAN_PAGE_DOWN);
  EXPECT_EQ(Scrolled(), -500);
  Press(SCAN_PAGE_DOWN);
  EXPECT_EQ(Scrolled(), -500);

  Press(SCAN_PAGE_UP);
  EXPECT_EQ(Scrolled(), -220);
  Press(SCAN_HOME);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_EQ(Focused(), Row(0));
  Press(SCAN_PAGE_UP);
  EXPECT_EQ(Scrolled(), 0);
}

// On a screen half as high as the design, the rows are still spaced by the horizontal scale.
class HalfHighScreen : public WidgetFixture {
 protected:
  HalfHighScreen() : WidgetFixture({1024, 384}) {}
};

TEST_F(HalfHighScreen, HomeAndEndKeepTheRowSpacingFromTheEdge) {
  auto* page = Make(WIDGET_PAGE, Root(), {{PROP_WIDTH, 1024}, {PROP_HEIGHT, 384}});
  auto* list = Make<CVerticalListContainer>(
      WIDGET_VERTICAL_LIST, page->GetContentElement(),
      {{PROP_X, 100}, {PROP_Y, 50}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 200}, {PROP_LIST_SPACING, 10}});
  std::vector<CWidget*> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(AddRow(list->GetContentElement(), {0, 0, 400, 40}));
  Settle();
  // A row of 40 plus the spacing of 10 gives 50. Scaled by the halved height, the spacing would be
  // 5 and this row would lie at 45.
  ASSERT_EQ(rows[1]->GetElement()->GetY(), 50);
  const gfx::Rect visible = list->GetVisibleArea();
  Focus(rows[0]);
  Press(SCAN_END);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(rows[11]->GetElement()->GetScreenRect().bottom, visible.bottom - 10);
  Press(SCAN_HOME);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(rows[0]->GetElement()->GetScreenRect().top, visible.top + 10);
}

TEST_F(ListContainer, AShortListPagesExactlyToItsEnd) {
  MakeList(10);
  Focus(rows_[0]);
  Press(SCAN_PAGE_DOWN);
  // Ten rows are 400 px, which leaves 100 to scroll, less than a page of 280.
  EXPECT_EQ(Scrolled(), -100);
}

TEST_F(ListContainer, ArrowsScrollTheFocusedRowIntoViewAndStopAtTheEnds) {
  MakeList(20);
  Press(SCAN_DOWN);  // no row has had the focus yet
  EXPECT_EQ(Scrolled(), 0);
  Focus(rows_[6]);
  Press(SCAN_DOWN);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Focused(), Row(7));
  EXPECT_EQ(Scrolled(), -20);  // its bottom at the list's bottom

  Press(SCAN_END);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Focused(), Row(19));
  EXPECT_EQ(Scrolled(), -500);
  Press(SCAN_DOWN);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Focused(), Row(19));
  EXPECT_EQ(Scrolled(), -500);

  Focus(rows_[0]);
  Press(SCAN_UP);
  EXPECT_EQ(Focused(), Row(0));
}

TEST_F(ListContainer, DrawsAThinWhiteThumbThatDragsTheContent) {
  MakeList(20);
  CScrollView* view = list_->GetScrollView();
  // 300 - 500 * 300 / 800 = 113 px, at the top.
  EXPECT_EQ(view->GetThumbRect(), gfx::Rect::FromSize(390, 0, 3, 113));
  Screenshot("long_list");
  // The first pixel lies in the thumb. Four columns further right, the pixel beside the thumb must
  // look like the one at 350, far below it, so the thumb does not spread past its 3 px.
  EXPECT_EQ(ScreenPixel(100 + 390, 150), gfx::kWhite);
  EXPECT_EQ(ScreenPixel(100 + 394, 150), ScreenPixel(100 + 394, 350));

  // Dragging the thumb down moves the content up, in proportion to its height.
  Drag({100 + 392, 150}, {100 + 392, 207});
  EXPECT_EQ(Scrolled(), -100);  // 800 * 57 / 456
  // The thumb's top follows from the scroll: 100 x 300 / 800 = 37.5, cut to 37.
  EXPECT_EQ(view->GetThumbRect().top, 37);

  // Elsewhere the content follows the pointer, within its limits.
  Drag({300, 300}, {300, 400});
  EXPECT_EQ(Scrolled(), 0);
  Drag({300, 390}, {300, 110});
  EXPECT_EQ(Scrolled(), -280);
}

TEST_F(ListContainer, AListThatFitsHasNoThumb) {
  MakeList(5);
  EXPECT_TRUE(list_->GetScrollView()->GetThumbRect().IsEmpty());
  Drag({300, 150}, {300, 100});
  EXPECT_EQ(Scrolled(), 0);
}

TEST_F(ListContainer, ATabBarWrapsUnlessToldNotTo) {
  auto* page = Make(WIDGET_PAGE, Root(), {{PROP_WIDTH, 1024}, {PROP_HEIGHT, 768}});
  auto* bar = Make<CHorizontalListContainer>(WIDGET_HORIZONTAL_LIST, page->GetContentElement(),
                                             {{PROP_WIDTH, 300}, {PROP_HEIGHT, 40}});
  std::vector<CWidget*> tabs;
  for (int i = 0; i < 5; ++i) tabs.push_back(AddRow(bar->GetContentElement(), {0, 0, 100, 40}));
  Settle();
  EXPECT_EQ(tabs[4]->GetElement()->GetX(), 400);
  Focus(tabs[2]);
  Press(SCAN_RIGHT);
  Press(SCAN_RIGHT);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Focused(), tabs[4]->GetElement());
  // Five tabs of 100 px in 300 leave 200 to scroll. Right on the last tab wraps to the first and
  // scrolls back to 0.
  EXPECT_EQ(bar->GetContentElement()->GetX(), -200);
  Press(SCAN_RIGHT);
  Wait(std::chrono::milliseconds(200));
  EXPECT_EQ(Focused(), tabs[0]->GetElement());
  EXPECT_EQ(bar->GetContentElement()->GetX(), 0);

  bar->ApplyProperties(std::vector<ItemProperty>{{PROP_LIST_NO_WRAP, true}});
  Press(SCAN_LEFT);
  EXPECT_EQ(Focused(), tabs[0]->GetElement());
  // Without wrapping the key is refused, so the caller of HandleKey still has it to use.
  EXPECT_FALSE(bar->HandleKey(BROWSER_ACTION_LEFT));
}

}  // namespace
