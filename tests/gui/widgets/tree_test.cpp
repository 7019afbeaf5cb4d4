// Tree nodes, which fold their rows away, and the caption rows inside them.
#include <gtest/gtest.h>

#include "gui/runtime/application.h"
#include "gui/widgets/containers/tree_node.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/items/tree_caption_item.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

class TreeTest : public WidgetFixture {
 protected:
  TreeTest() {
    AddElement(Root(), {0, 0, 1024, 768}, 0xFF2B2C2D);
    top_ = AddNode(Root(), u"Favourites", true);
    SetPosition(top_->GetElement(), {40, 40});
    first_ = AddNode(top_->GetContentElement(), u"Main", false);
    second_ = AddNode(top_->GetContentElement(), u"Advanced", false);
    Settle();
  }

  static void SetPosition(CElement* element, gfx::Point at) { element->SetPosition(at); }

  CTreeNodeContainer* AddNode(CElement* parent, std::u16string_view title, bool expandable) {
    auto* node = static_cast<CTreeNodeContainer*>(CreateWidget(WIDGET_TREE_NODE, parent));
    const ItemProperty style[] = {{PROP_WIDTH, 400},           {PROP_HEIGHT, 23},
                                  {PROP_AUTO_HEIGHT, true},    {PROP_EXPANDABLE, expandable},
                                  {PROP_COLLAPSED_ICON_ID, 0}, {PROP_LAYOUT_SPACING_Y, 2}};
    node->SetContext(Context());
    node->ApplyProperties(style);
    node->SetValueKind(VALUE_TEXT);
    node->SetValue(std::u16string(title));
    node->SetFocusable(true);
    node->SetState(WidgetState::kNormal);
    node->RegisterFocus();
    return node;
  }

  CTreeNodeContainer* top_;
  CTreeNodeContainer* first_;
  CTreeNodeContainer* second_;
};

TEST_F(TreeTest, ANodeOpensWithAClickOnItsLeftAndItsRowsTakeRoomOnlyThen) {
  const int32_t folded = top_->GetElement()->GetHeight();
  EXPECT_FALSE(first_->GetElement()->IsVisible());
  Click({top_->GetElement()->GetScreenX() + 10, top_->GetElement()->GetScreenY() + 10});
  EXPECT_TRUE(top_->IsExpanded());
  EXPECT_TRUE(first_->GetElement()->IsVisible());
  EXPECT_GT(top_->GetElement()->GetHeight(), folded);
  EXPECT_EQ(first_->GetLabel()->GetText(), u"Main");
  Screenshot("tree-open");

  Click({top_->GetElement()->GetScreenX() + 10, top_->GetElement()->GetScreenY() + 10});
  EXPECT_FALSE(top_->IsExpanded());
  EXPECT_EQ(top_->GetElement()->GetHeight(), folded);

  // A refresh that enables a row of a closed node does not show it.
  CWidget* row = CreateWidget(WIDGET_TREE_CAPTION, top_->GetContentElement());
  const ItemProperty size[] = {{PROP_WIDTH, 300}, {PROP_HEIGHT, 30}};
  row->ApplyProperties(size);
  row->SetState(WidgetState::kNormal);
  top_->GetContentElement()->RequestLayout();
  Settle();
  EXPECT_FALSE(row->GetElement()->IsVisible());
  EXPECT_EQ(top_->GetElement()->GetHeight(), folded);
}

TEST_F(TreeTest, UpAndDownWalkTheShownNodesAndSkipDisabledOnes) {
  GetApplication().SetFocus(top_->GetElement());
  Press(SCAN_RIGHT);
  Press(SCAN_DOWN);
  EXPECT_TRUE(first_->IsFocused());
  Press(SCAN_DOWN);
  EXPECT_TRUE(second_->IsFocused());
  Press(SCAN_UP);
  Press(SCAN_UP);
  EXPECT_TRUE(top_->IsFocused());

  first_->SetState(WidgetState::kDisabled);
  top_->Collapse();
  top_->Expand();
  Settle();
  EXPECT_FALSE(first_->GetElement()->IsVisible());
  Press(SCAN_DOWN);
  EXPECT_TRUE(second_->IsFocused());
  Press(SCAN_LEFT);
  EXPECT_TRUE(second_->IsFocused()) << "a node that cannot open passes Left on";
}

TEST_F(TreeTest, CaptionRowReportsItsTwoActions) {
  top_->Expand();
  auto* caption = static_cast<CTreeCaptionItem*>(CreateWidget(WIDGET_TREE_CAPTION, top_->GetContentElement()));
  const ItemProperty style[] = {{PROP_WIDTH, 300}, {PROP_HEIGHT, 30}, {PROP_BADGE_ID, 1837}, {PROP_BADGE_HOT_ID, 1838}};
  caption->SetContext(Context());
  caption->ApplyProperties(style);
  caption->SetValueKind(VALUE_TEXT);
  caption->SetValue(std::u16string(u"Boot Override"));
  caption->SetState(WidgetState::kNormal);
  caption->RegisterFocus();
  std::vector<uint64_t> actions;
  caption->SetEventCallback([&actions](ItemDescriptor*, WidgetEvent& event) {
    if (event.code == EVENT_ACTIVATE && event.Number()) actions.push_back(*event.Number());
  });
  Settle();

  const gfx::Rect row = caption->GetElement()->GetScreenRect();
  Click({row.left + 20, row.top + 10});
  EXPECT_TRUE(actions.empty());
  Click({row.right - 5, row.top + 10});
  EXPECT_EQ(actions, (std::vector<uint64_t>{kTreeBadgeAction}));
  GetApplication().SetFocus(caption->GetElement());
  Press(SCAN_F4);
  Press(SCAN_DELETE);
  Press(u'\r');
  EXPECT_EQ(actions, (std::vector<uint64_t>{kTreeBadgeAction, kTreeItemAction, kTreeBadgeAction}));

  // Selected while another row has the focus: a faint focused background, and faint text.
  CElement* element = caption->GetElement();
  CElement* text = caption->GetContentElement();
  const uint8_t alpha = text->GetAlpha();
  const ItemProperty focusColour[] = {{PROP_WIDTH, 300}, {PROP_HEIGHT, 30}, {PROP_FOCUS_BACKGROUND_COLOR, 0xFFF2B700}};
  caption->ApplyProperties(focusColour);
  GetApplication().SetFocus(top_->GetElement());
  MoveTo({5, 5});
  element->SetSelected(true);
  caption->OnSelectionChanged();
  EXPECT_EQ(element->GetBackgroundColor(), 0x14F2B700u);
  EXPECT_EQ(text->GetAlpha(), 100);
  element->SetSelected(false);
  caption->OnSelectionChanged();
  EXPECT_EQ(text->GetAlpha(), alpha);
}

TEST_F(TreeTest, PageDownInAListMovesTheFocusByAPageAndStopsAtTheEnd) {
  CWidget* list = CreateWidget(WIDGET_VERTICAL_LIST, Root());
  const ItemProperty frame[] = {{PROP_X, 500}, {PROP_Y, 100}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 230}};
  list->ApplyProperties(frame);
  list->SetState(WidgetState::kNormal);
  std::vector<CTreeNodeContainer*> nodes;
  for (int i = 0; i < 30; ++i) nodes.push_back(AddNode(list->GetContentElement(), u"Node", false));
  Settle();
  CElement* content = list->GetContentElement();
  GetApplication().SetFocus(nodes[0]->GetElement());
  Settle();

  Press(SCAN_PAGE_DOWN);
  Wait(std::chrono::milliseconds(300));
  const auto focused = [&nodes] {
    return std::ranges::find_if(nodes, [](const CTreeNodeContainer* node) { return node->IsFocused(); }) -
           nodes.begin();
  };
  const int32_t scrolled = -content->GetY();
  EXPECT_GT(scrolled, 0);
  EXPECT_LE(scrolled, 230 + 23);
  EXPECT_GT(focused(), 9);
  EXPECT_LT(focused(), 29);

  for (int i = 0; i < 5; ++i) Press(SCAN_PAGE_DOWN);
  Wait(std::chrono::milliseconds(300));
  EXPECT_EQ(focused(), 29);
  const int32_t atEnd = content->GetY();
  Press(SCAN_PAGE_DOWN);
  EXPECT_EQ(content->GetY(), atEnd);
  EXPECT_EQ(focused(), 29);
}

// Unfolded from outside, a list's first row becomes the list's current row without taking the keyboard focus.
TEST_F(TreeTest, AFirstRowUnfoldedByANoticeBecomesTheListsCurrentRow) {
  CWidget* list = CreateWidget(WIDGET_VERTICAL_LIST, Root());
  const ItemProperty frame[] = {{PROP_X, 500}, {PROP_Y, 100}, {PROP_WIDTH, 400}, {PROP_HEIGHT, 230}};
  list->ApplyProperties(frame);
  list->SetState(WidgetState::kNormal);
  CTreeNodeContainer* head = AddNode(list->GetContentElement(), u"Storage", true);
  AddNode(head->GetContentElement(), u"Drive 0", false);
  CTreeNodeContainer* tail = AddNode(list->GetContentElement(), u"Power", true);
  AddNode(tail->GetContentElement(), u"Fans", false);
  Settle();
  EXPECT_EQ(list->GetElement()->GetLinkedElement(), nullptr);

  tail->OnNotify(NOTIFY_EXPAND);
  EXPECT_TRUE(tail->IsExpanded());
  EXPECT_EQ(list->GetElement()->GetLinkedElement(), nullptr);

  head->OnNotify(NOTIFY_EXPAND);
  EXPECT_TRUE(head->IsExpanded());
  EXPECT_EQ(list->GetElement()->GetLinkedElement(), head->GetElement());
  EXPECT_FALSE(head->IsFocused());
  head->OnNotify(NOTIFY_COLLAPSE);
  EXPECT_FALSE(head->IsExpanded());
}

// Built inside a layout batch, as a form is, a node ends up as tall as one built without.
TEST_F(TreeTest, ANodeBuiltInALayoutBatchFitsItsRows) {
  const int32_t closed = top_->GetElement()->GetHeight();
  Click({top_->GetElement()->GetScreenX() + 10, top_->GetElement()->GetScreenY() + 10});
  const int32_t open = top_->GetElement()->GetHeight();
  CTreeNodeContainer* batched = nullptr;
  {
    const LayoutBatch batch;
    batched = AddNode(Root(), u"Favourites", true);
    AddNode(batched->GetContentElement(), u"Main", false);
    AddNode(batched->GetContentElement(), u"Advanced", false);
  }
  SetPosition(batched->GetElement(), {500, 40});
  Settle();
  EXPECT_EQ(batched->GetElement()->GetHeight(), closed);
  Click({batched->GetElement()->GetScreenX() + 10, batched->GetElement()->GetScreenY() + 10});
  EXPECT_EQ(batched->GetElement()->GetHeight(), open);
}

}  // namespace
