// Dragging the children of boxes and flows into another order.
#include <gtest/gtest.h>

#include <vector>

#include "gui/runtime/application.h"
#include "gui/widgets/containers/box_container.h"
#include "gui/widgets/containers/flow_container.h"
#include "gui/widgets/items/image_item.h"
#include "tests/support/gui_fixture.h"

namespace {

class ReorderTest : public GuiFixture {
 protected:
  // Children of one size, told apart by their colours.
  std::vector<CImageItem*> AddChildren(CWidget* container, size_t count, int32_t width, int32_t height) {
    std::vector<CImageItem*> children;
    for (size_t i = 0; i < count; ++i) {
      auto* child = CreateControl<CImageItem>(container->GetContentElement());
      const ItemProperty style[] = {{PROP_WIDTH, width},
                                    {PROP_HEIGHT, height},
                                    {PROP_BACKGROUND_COLOR, 0xFF204060 + 0x101010 * static_cast<uint32_t>(i)}};
      child->ApplyProperties(style);
      child->SetState(WidgetState::kNormal);
      children.push_back(child);
    }
    Settle();
    return children;
  }

  CBoxContainer* AddBox(int32_t height = 400) {
    auto* box = CreateControl<CBoxContainer>(Root());
    const ItemProperty style[] = {{PROP_X, 100},
                                  {PROP_Y, 50},
                                  {PROP_WIDTH, 300},
                                  {PROP_HEIGHT, height},
                                  {PROP_ORIENTATION, ORIENTATION_VERTICAL},
                                  {PROP_LIST_MARGIN, 8},
                                  {PROP_LIST_SPACING, 4}};
    box->ApplyProperties(style);
    box->SetEventCallback([this](ItemDescriptor*, WidgetEvent& event) {
      if (event.code == EVENT_ACTIVATE && event.Order()) reported_ = *event.Order();
    });
    return box;
  }

  static std::vector<int32_t> Ys(const std::vector<CImageItem*>& children) {
    std::vector<int32_t> ys;
    for (const CImageItem* child : children) ys.push_back(child->GetElement()->GetY());
    return ys;
  }

  static std::vector<uintptr_t> LinkedIds(const CElement* content) {
    std::vector<uintptr_t> ids;
    for (const CElement* child : content->Children()) ids.push_back(child->GetId());
    return ids;
  }

  ItemOrder reported_;
};

TEST_F(ReorderTest, BoxStacksItsChildrenAndReportsTheDraggedOrder) {
  CBoxContainer* box = AddBox();
  const std::vector<CImageItem*> children = AddChildren(box, 3, 200, 30);
  box->SetValue(ItemOrder{1, 2, 3});
  EXPECT_EQ(Ys(children), (std::vector<int32_t>{8, 42, 76}));
  EXPECT_EQ(box->GetContentElement()->GetHeight(), 114);
  // A child that grows moves those below it.
  children[0]->GetElement()->SetHeight(50);
  Settle();
  EXPECT_EQ(Ys(children), (std::vector<int32_t>{8, 62, 96}));
  children[0]->GetElement()->SetHeight(30);
  Settle();

  // 20 pixels down: past the middle of the second child, which takes the first one's slot.
  const gfx::Point grip = Center(children[0]->GetElement());
  MoveTo(grip);
  ButtonDown();
  MoveTo({grip.x + 30, grip.y + 20});
  Settle();
  EXPECT_EQ(children[1]->GetElement()->GetY(), 8);
  EXPECT_EQ(children[0]->GetElement()->GetX(), 0) << "a vertical box moves its children only up and down";
  ButtonUp();
  Settle();

  EXPECT_EQ(reported_, (ItemOrder{2, 1, 3}));
  EXPECT_EQ(Ys(children), (std::vector<int32_t>{42, 8, 76}));
  EXPECT_EQ(LinkedIds(box->GetContentElement()), (std::vector<uintptr_t>{2, 1, 3}));
  Screenshot("box-reordered");

  // A click that moves nothing reports the order as it stands.
  reported_.clear();
  Click(children[2]->GetElement());
  EXPECT_EQ(reported_, (ItemOrder{2, 1, 3}));
}

TEST_F(ReorderTest, BoxOfTwelveWithOneHiddenLosesNoneOfThem) {
  CBoxContainer* box = AddBox(628);
  const std::vector<CImageItem*> children = AddChildren(box, 12, 200, 40);
  ItemOrder ids;
  for (uint16_t i = 0; i < 12; ++i) ids.push_back(static_cast<uint16_t>(0x10 + i));
  box->SetValue(ids);
  children[4]->SetState(WidgetState::kHidden);
  Settle();
  EXPECT_EQ(children[5]->GetElement()->GetY(), children[3]->GetElement()->GetY() + 44);

  Drag(Center(children[0]->GetElement()),
       {Center(children[0]->GetElement()).x, Center(children[0]->GetElement()).y + 30});
  ItemOrder expected = ids;
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(reported_, expected);
}

TEST_F(ReorderTest, BoxKeysWalkTheStackAndPassOnAtItsEnds) {
  CBoxContainer* box = AddBox(100);
  const std::vector<CImageItem*> children = AddChildren(box, 4, 200, 30);
  for (CImageItem* child : children) {
    child->SetFocusable(true);
    child->RegisterFocus();
  }
  // Before anything inside has the focus, there is nothing to move on from.
  EXPECT_FALSE(box->HandleKey(BROWSER_ACTION_DOWN));

  GetApplication().SetFocus(children[0]->GetElement());
  Settle();
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  Wait(std::chrono::milliseconds(300));
  EXPECT_TRUE(children[3]->IsFocused());
  // The last child was scrolled into the 100 pixels of the box.
  const gfx::Rect visible = box->GetVisibleArea();
  EXPECT_LE(children[3]->GetElement()->GetScreenRect().bottom, visible.bottom);
  Press(SCAN_UP);
  EXPECT_TRUE(children[2]->IsFocused());
}

TEST_F(ReorderTest, FlowFillsRowsAndTheFocusFollowsADrag) {
  auto* flow = CreateControl<CFlowContainer>(Root());
  const ItemProperty narrow[] = {{PROP_X, 50},
                                 {PROP_Y, 50},
                                 {PROP_WIDTH, 300},
                                 {PROP_HEIGHT, 300},
                                 {PROP_LAYOUT_MARGIN_X, 10},
                                 {PROP_LAYOUT_MARGIN_Y, 10},
                                 {PROP_LAYOUT_SPACING_X, 5},
                                 {PROP_LAYOUT_SPACING_Y, 5}};
  flow->ApplyProperties(narrow);
  const std::vector<CImageItem*> children = AddChildren(flow, 3, 100, 40);
  const auto xs = [&children] {
    std::vector<int32_t> xs;
    for (const CImageItem* child : children) xs.push_back(child->GetElement()->GetX());
    return xs;
  };
  EXPECT_EQ(xs(), (std::vector<int32_t>{10, 115, 10}));
  EXPECT_EQ(children[2]->GetElement()->GetY(), 55);

  flow->GetElement()->SetWidth(400);
  Settle();
  EXPECT_EQ(xs(), (std::vector<int32_t>{10, 115, 220}));
  for (CImageItem* child : children) {
    child->SetFocusable(true);
    child->RegisterFocus();
  }
  const gfx::Point grip = Center(children[0]->GetElement());
  Drag(grip, {grip.x + 60, grip.y});
  EXPECT_EQ(xs(), (std::vector<int32_t>{115, 10, 220}));

  GetApplication().SetFocus(children[1]->GetElement());
  EXPECT_EQ(GetApplication().FindFocusNeighbour(FocusNeighbour::kNext), children[0]->GetElement());

  // Against the left margin the child stops.
  Drag(Center(children[1]->GetElement()), {Center(children[1]->GetElement()).x - 200, grip.y});
  EXPECT_EQ(children[1]->GetElement()->GetX(), 10);
}

// Half way onto a neighbour whose middle it has just reached, the child swaps once and stays: it does not swap back.
TEST_F(ReorderTest, FlowChildDraggedExactlyHalfWaySwapsOnce) {
  auto* flow = CreateControl<CFlowContainer>(Root());
  const ItemProperty tight[] = {{PROP_X, 50}, {PROP_Y, 50}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 100}};
  flow->ApplyProperties(tight);
  const std::vector<CImageItem*> children = AddChildren(flow, 3, 100, 40);
  const gfx::Point grip = Center(children[0]->GetElement());
  MoveTo(grip);
  ButtonDown();
  MoveTo({grip.x + 25, grip.y});
  MoveTo({grip.x + 50, grip.y});
  EXPECT_EQ(children[1]->GetElement()->GetX(), 0);
  ButtonUp();
  Settle();
  EXPECT_EQ(children[0]->GetElement()->GetX(), 100);
  EXPECT_EQ(children[2]->GetElement()->GetX(), 200);
}

}  // namespace
