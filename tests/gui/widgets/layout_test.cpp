#include "gui/widgets/layouts/list_layout.h"
#include "gui/widgets/layouts/tile_layout.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

using Layout = WidgetFixture;

// Children announced to the layout, as widgets announce their elements.
CElement* AddChild(CElement* parent, gfx::Rect area) {
  CElement* child = CElement::Create(parent);
  child->SetPosition({area.left, area.top});
  child->SetWidth(area.Width());
  child->SetHeight(area.Height());
  parent->NotifyChildAdded(child);
  return child;
}

TEST_F(Layout, AListStacksTheVisibleChildrenThatItPlaces) {
  CElement* list = AddElement(Root(), {0, 0, 200, 400});
  CVerticalListLayout* layout = AttachLayout<CVerticalListLayout>(list);
  layout->SetOrientation(1);
  layout->SetMargin(5);
  layout->SetSpacing(3);
  CElement* first = AddChild(list, {0, 0, 10, 20});
  CElement* middle = AddChild(list, {0, 0, 10, 30});
  CElement* last = AddChild(list, {0, 0, 10, 40});
  EXPECT_EQ(middle->GetY(), 28);
  EXPECT_EQ(last->GetY(), 61);
  EXPECT_EQ(layout->GetExtent(), 106);

  middle->SetVisible(false);
  list->RequestLayout();
  EXPECT_EQ(last->GetY(), 28);
  middle->SetVisible(true);
  middle->SetLayoutManaged(true);
  middle->SetY(300);
  list->RequestLayout();
  EXPECT_EQ(middle->GetY(), 300);
  EXPECT_EQ(last->GetY(), 28);

  // A removed child leaves the layout for good, also when the order is applied again.
  list->RemoveChild(first);
  EXPECT_EQ(last->GetY(), 5);
  list->MoveChildToStart(last);
  layout->ApplyItemOrder(list);
  EXPECT_EQ(list->GetFirstChild(), middle);
  EXPECT_EQ(list->GetLastChild(), last);
  EXPECT_EQ(layout->GetItems().size(), 2u);
}

TEST_F(Layout, AListFollowsItsChildrenAcrossAndKeepsThemAll) {
  CElement* row = AddElement(Root(), {0, 0, 0, 30});
  row->SetAutoWidth(true);
  AttachLayout<CVerticalListLayout>(row)->SetSpacing(2);
  std::vector<CElement*> children;
  for (int i = 0; i < 201; ++i) children.push_back(AddChild(row, {0, 0, 5, 30}));
  EXPECT_EQ(children[200]->GetX(), 1400);
  EXPECT_EQ(row->GetWidth(), 1405);
  EXPECT_EQ(children[0]->GetX(), 0);
}

TEST_F(Layout, TilesTakeTheFirstFreeSpot) {
  CElement* area = AddElement(Root(), {0, 0, 100, 200});
  CTileLayout* layout = AttachLayout<CTileLayout>(area);
  layout->SetMarginX(10);
  layout->SetMarginY(10);
  layout->SetSpacingX(5);
  layout->SetSpacingY(5);
  CElement* a = AddChild(area, {0, 0, 40, 20});
  CElement* b = AddChild(area, {0, 0, 40, 20});
  CElement* c = AddChild(area, {0, 0, 40, 20});
  EXPECT_EQ(PositionOf(a), (gfx::Point{10, 10}));
  EXPECT_EQ(PositionOf(b), (gfx::Point{55, 10}));
  EXPECT_EQ(PositionOf(c), (gfx::Point{10, 35}));
  EXPECT_EQ(layout->GetExtent(), 65);

  // A hidden tile keeps its spot.
  b->SetVisible(false);
  CElement* d = AddChild(area, {0, 0, 40, 20});
  EXPECT_EQ(PositionOf(d), (gfx::Point{55, 35}));

  layout->SetFillFromBottomRight(true);
  area->RequestLayout();
  EXPECT_EQ(PositionOf(d), (gfx::Point{50, 180}));
  EXPECT_EQ(PositionOf(c), (gfx::Point{0 + 10, 200 + 5}));
}

// A list of rows that each stack their own children and follow them: the rows' sizes come from inside, the list's
// from the rows.
CElement* BuildNestedForm(CElement* root) {
  CElement* list = CElement::Create(root);
  list->SetWidth(300);
  list->SetAutoHeight(true);
  AttachLayout<CVerticalListLayout>(list)->SetOrientation(1);
  list->GetLayout()->SetSpacing(2);
  for (int i = 0; i < 12; ++i) {
    CElement* row = AddChild(list, {0, 0, 300, 0});
    row->SetAutoHeight(true);
    AttachLayout<CVerticalListLayout>(row)->SetOrientation(1);
    row->GetLayout()->SetMargin(1);
    for (int j = 0; j <= i % 3; ++j) AddChild(row, {0, 0, 100, 10 + i});
  }
  // A child that grows after the fact moves what follows it.
  list->GetFirstChild()->GetFirstChild()->SetHeight(40);
  return list;
}

// Every element's place and size, in tree order.
void CollectPlaces(const CElement* element, std::vector<gfx::Rect>& places) {
  places.push_back(element->GetScreenRect());
  for (const CElement* child : element->Children()) CollectPlaces(child, places);
}

TEST_F(Layout, ABatchLaysOutOnceAtItsEndWhereImmediateLayoutWould) {
  CElement* immediate = BuildNestedForm(Root());
  std::vector<gfx::Rect> expected;
  CollectPlaces(immediate, expected);
  // Twelve rows of a margin and 40, 2 x 11, 3 x 12, 13, 2 x 14, ... 3 x 21, with 11 gaps of 2.
  EXPECT_EQ(immediate->GetHeight(), 444);
  Root()->RemoveChild(immediate);

  CElement* batched = nullptr;
  {
    const LayoutBatch outer;
    {
      const LayoutBatch inner;
      batched = BuildNestedForm(Root());
    }
    // Nested batches wait for the outermost.
    EXPECT_EQ(batched->GetHeight(), 0);
    EXPECT_EQ(batched->GetLastChild()->GetY(), 0);
  }
  std::vector<gfx::Rect> places;
  CollectPlaces(batched, places);
  EXPECT_EQ(places, expected);

  // A batch with an element that has gone in the meantime ends without it.
  {
    const LayoutBatch batch;
    batched->GetFirstChild()->GetFirstChild()->SetHeight(10);
    batched->RemoveChild(batched->GetFirstChild());
  }
  EXPECT_EQ(batched->GetFirstChild()->GetY(), 0);
  EXPECT_EQ(batched->GetHeight(), 444 - 41 - 2);
}

}  // namespace
