/*
 * Checks how pages move the focus among their children, slide and fade, and pass keys on to nested
 * pages and to their event callback. Rows collect in rows_ in the order they are made, across
 * pages, so Row(i) counts through the nested pages as well. The inner page gets a key first;
 * depending on its navigation mode it uses the key or leaves it to the page around it.
 */
#include "gui/widgets/containers/horizontal_list.h"
#include "gui/widgets/containers/vertical_list.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

using namespace std::chrono_literals;

class PageContainer : public WidgetFixture {
 protected:
  CPageContainer* MakePage(CElement* parent, NAVIGATION_MODE mode, int rows, gfx::Point at = {}) {
    auto* page = Make<CPageContainer>(
        WIDGET_PAGE, parent,
        {{PROP_X, at.x}, {PROP_Y, at.y}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 300}, {PROP_NAVIGATION_MODE, mode}});
    for (int i = 0; i < rows; ++i) rows_.push_back(AddRow(page->GetContentElement(), {0, 40 * i, 100, 30}));
    return page;
  }

  CElement* Row(size_t index) const { return rows_[index]->GetElement(); }

  std::vector<CWidget*> rows_;
};

TEST_F(PageContainer, MovesTheFocusByItsNavigationMode) {
  // A top-level page wraps; the same page inside another one hands the key to it.
  auto* outer = MakePage(Root(), NAVIGATE_THEN_LEAVE, 2);
  MakePage(outer->GetContentElement(), NAVIGATE_THEN_LEAVE, 2, {0, 100});
  Focus(rows_[1]);
  // Rows 0 and 1 are the outer page's, 2 and 3 the inner one's. Going right enters the inner page
  // at its first row, leaves it after Row 3 and wraps to Row 0; going left from there enters it at
  // its last row.
  Press(SCAN_RIGHT);
  EXPECT_EQ(Focused(), Row(2));
  Press(SCAN_RIGHT);
  EXPECT_EQ(Focused(), Row(3));
  Press(SCAN_RIGHT);
  EXPECT_EQ(Focused(), Row(0));
  Press(SCAN_LEFT);
  EXPECT_EQ(Focused(), Row(3));
  Press(SCAN_LEFT);
  Press(SCAN_LEFT);
  EXPECT_EQ(Focused(), Row(1));
}

TEST_F(PageContainer, StopsOrLeavesAsItsModeSays) {
  auto* outer = MakePage(Root(), NAVIGATE_WRAP, 1);
  MakePage(outer->GetContentElement(), NAVIGATE_STOP_AT_ENDS, 2, {0, 100});
  Focus(rows_[2]);
  Press(SCAN_RIGHT);
  // The outer page would wrap, but the inner one keeps the key at its end, so neither Right nor
  // Down moves the focus off Row 2.
  EXPECT_EQ(Focused(), Row(2));
  Press(SCAN_DOWN);
  EXPECT_EQ(Focused(), Row(2));
  Press(SCAN_LEFT);
  EXPECT_EQ(Focused(), Row(1));

  rows_.clear();
  auto* second = MakePage(Root(), NAVIGATE_WRAP, 1, {500, 0});
  MakePage(second->GetContentElement(), NAVIGATE_LEAVE_DOWN, 2, {0, 100});
  Focus(rows_[1]);
  // In this second pair Row 0 is the outer page's. Up at the inner page's first row stays, while
  // Down leaves that page from Row 1 although Row 2 lies below it.
  Press(SCAN_UP);
  EXPECT_EQ(Focused(), Row(1));
  Press(SCAN_DOWN);  // leaves the inner page, and the outer one wraps to its first child
  EXPECT_EQ(Focused(), Row(0));
}

// Tab walks the fields in the order of the page, into and out of its parts, and round; Shift+Tab walks it back. On a
// setup page and in a dialog alike.
TEST_F(PageContainer, ShiftTabGoesBackWhereTabGoesForward) {
  for (const WIDGET_TYPE top : {WIDGET_PAGE, WIDGET_POPUP_PAGE}) {
    SCOPED_TRACE(top);
    rows_.clear();
    auto* outer = Make<CPageContainer>(top, Root(), {{PROP_WIDTH, 400}, {PROP_HEIGHT, 300}});
    rows_.push_back(AddRow(outer->GetContentElement(), {0, 0, 100, 30}));
    MakePage(outer->GetContentElement(), NAVIGATE_THEN_LEAVE, 2, {0, 100});
    rows_.push_back(AddRow(outer->GetContentElement(), {0, 250, 100, 30}));
    Settle();
    Focus(rows_[0]);
    const auto walk = [this](uint32_t modifiers) {
      std::vector<CElement*> seen;
      for (size_t i = 0; i < rows_.size(); ++i) {
        Press(u'\t', modifiers);
        seen.push_back(Focused());
      }
      return seen;
    };
    EXPECT_EQ(walk(0), (std::vector<CElement*>{Row(1), Row(2), Row(3), Row(0)}));
    // In UEFI the shift bits count only together with EFI_SHIFT_STATE_VALID. The forward walk
    // ended on Row 0, where this one starts.
    EXPECT_EQ(walk(EFI_SHIFT_STATE_VALID | EFI_RIGHT_SHIFT_PRESSED),
              (std::vector<CElement*>{Row(3), Row(2), Row(1), Row(0)}));
    outer->GetElement()->SetVisible(false);
  }
}

TEST_F(PageContainer, ReportsUnusedKeysAndTakesTheHandledFlag) {
  auto* page = MakePage(Root(), NAVIGATE_THEN_LEAVE, 1);
  std::vector<WIDGET_EVENT> codes;
  page->SetContext(reinterpret_cast<ItemDescriptor*>(page));
  page->SetEventCallback([&](ItemDescriptor*, WidgetEvent& event) {
    codes.push_back(event.code);
    // ASSERT_TRUE returns from the function it stands in, which compiles here because the callback
    // returns void; it guards the write through event.key below.
    ASSERT_TRUE(event.key);
    event.key->handled = event.code == EVENT_CANCEL;
  });
  // HandleKey answers with the flag that the callback set: true for Escape, which arrives as
  // EVENT_CANCEL, and false for Plus, which arrives under the value of its action.
  EXPECT_TRUE(page->HandleKey(BROWSER_ACTION_ESCAPE));
  EXPECT_FALSE(page->HandleKey(BROWSER_ACTION_PLUS));
  EXPECT_EQ(codes, (std::vector<WIDGET_EVENT>{EVENT_CANCEL, static_cast<WIDGET_EVENT>(BROWSER_ACTION_PLUS)}));
}

TEST_F(PageContainer, EndFocusesTheLastRowAndScrollsItsListWithoutLoopingBack) {
  auto* page = MakePage(Root(), NAVIGATE_THEN_LEAVE, 1);
  auto* list = Make<CVerticalListContainer>(WIDGET_VERTICAL_LIST, page->GetContentElement(),
                                            {{PROP_Y, 50}, {PROP_WIDTH, 300}, {PROP_HEIGHT, 100}});
  for (int i = 0; i < 5; ++i) rows_.push_back(AddRow(list->GetContentElement(), {0, 0, 300, 40}));
  Settle();
  Focus(rows_[0]);
  EXPECT_TRUE(page->HandleKey(BROWSER_ACTION_END));
  Wait(200ms);
  EXPECT_EQ(Focused(), Row(5));
  EXPECT_EQ(list->GetContentElement()->GetY(), -100);

  // The last row directly in the page: the offer of End comes back to the page itself.
  rows_.push_back(AddRow(page->GetContentElement(), {0, 200, 100, 30}));
  EXPECT_TRUE(page->HandleKey(BROWSER_ACTION_END));
  EXPECT_EQ(Focused(), Row(6));
  EXPECT_TRUE(page->HandleKey(BROWSER_ACTION_HOME));
  EXPECT_EQ(Focused(), Row(0));
}

TEST_F(PageContainer, SlidesInFromItsHomeAndFadesOut) {
  auto* page = MakePage(Root(), NAVIGATE_THEN_LEAVE, 0, {20, 10});
  page->StartAnimation();
  EXPECT_FALSE(ItemRefreshEnabled);
  // One width right of home: 20 + 400. ItemRefreshEnabled is off from the start of a transition to
  // its end.
  EXPECT_EQ(page->GetElement()->GetX(), 420);
  Wait(200ms);
  const int32_t halfway = page->GetElement()->GetX();
  EXPECT_GT(halfway, 300);  // the cubic ease is slow at first
  EXPECT_LT(halfway, 420);

  // Again while it moves: once more from one width right of its home.
  page->StartAnimation();
  EXPECT_EQ(page->GetElement()->GetX(), 420);
  Wait(500ms);
  EXPECT_EQ(page->GetElement()->GetX(), 20);
  EXPECT_TRUE(ItemRefreshEnabled);

  // The page remembers its home of 20: a position set in between is dropped when the next
  // transition starts.
  page->GetElement()->SetX(50);
  page->StartAnimation(CPageContainer::Transition::kFadeOut);
  EXPECT_EQ(page->GetElement()->GetX(), 20);
  Wait(200ms);
  EXPECT_LT(page->GetElement()->GetAlpha(), 255);
  // Ending early hides the page but puts the alpha back to 255, so that it is opaque when shown
  // again.
  page->FinishAnimation();
  EXPECT_FALSE(page->GetElement()->IsVisible());
  EXPECT_EQ(page->GetElement()->GetAlpha(), 255);
  EXPECT_TRUE(ItemRefreshEnabled);
}

TEST_F(PageContainer, ASetupPageSendsSidewaysKeysToItsTabBarAndReportsTheFocusedItem) {
  auto* setup = Make<CPageContainer>(WIDGET_SETUP_PAGE, Root(), {{PROP_WIDTH, 1024}, {PROP_HEIGHT, 768}});
  EXPECT_TRUE(setup->IsClass(CBrixSetupPageContainer::kClassToken));
  auto* bar = Make<CHorizontalListContainer>(WIDGET_HORIZONTAL_LIST, setup->GetContentElement(),
                                             {{PROP_WIDTH, 600}, {PROP_HEIGHT, 40}});
  CWidget* first = AddRow(bar->GetContentElement(), {0, 0, 100, 40});
  CWidget* second = AddRow(bar->GetContentElement(), {0, 0, 100, 40});
  auto* body = Make<CPageContainer>(WIDGET_PAGE, setup->GetContentElement(),
                                    {{PROP_Y, 100}, {PROP_WIDTH, 600}, {PROP_HEIGHT, 400}});
  CWidget* field = AddRow(body->GetContentElement(), {0, 0, 100, 30});
  Settle();

  std::vector<ItemDescriptor*> reported;
  setup->SetEventCallback([&](ItemDescriptor*, WidgetEvent& event) {
    if (event.code == EVENT_FOCUS_CHANGED) reported.push_back(event.focusedItem);
  });
  auto* item = reinterpret_cast<ItemDescriptor*>(field);
  // The context is what arrives as focusedItem, so it has to be set before the field gets the
  // focus. The test compares just the pointer.
  field->SetContext(item);
  Focus(field);
  EXPECT_EQ(reported, std::vector<ItemDescriptor*>{item});

  // Focusing this tab makes it the bar's current one, and Right from the body then goes to the tab
  // after it.
  Focus(first);
  Focus(field);
  Press(SCAN_RIGHT);  // from the body, to the tab after the current one
  EXPECT_EQ(Focused(), second->GetElement());
}

TEST_F(PageContainer, ADialogKeepsTheFocusInside) {
  auto* dialog = Make<CPageContainer>(WIDGET_POPUP_PAGE, Root(), {{PROP_WIDTH, 400}, {PROP_HEIGHT, 300}});
  EXPECT_TRUE(dialog->IsClass(CPageContainer::kClassToken));
  rows_.push_back(AddRow(dialog->GetContentElement(), {0, 0, 100, 30}));
  Focus(rows_[0]);
  // With one row there is nowhere else to go, and the arrows must not lead out of the dialog; with
  // a second row, Down goes from 0 to 1 and round to 0.
  for (EFI_SCAN_CODE key : {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT}) {
    Press(key);
    EXPECT_EQ(Focused(), Row(0));
  }
  rows_.push_back(AddRow(dialog->GetContentElement(), {0, 50, 100, 30}));
  Press(SCAN_DOWN);
  EXPECT_EQ(Focused(), Row(1));
  Press(SCAN_DOWN);
  EXPECT_EQ(Focused(), Row(0));
}

}  // namespace
