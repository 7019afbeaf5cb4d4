// A box bound to boot options, as the boot priority page builds it, and the order that a drag stores.
#include <gtest/gtest.h>

#include <optional>

#include "gui/binding/item_node.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/pages/boot_pages.h"
#include "tests/support/gui_fixture.h"

namespace {

class BootOrderTest : public GuiFixture {
 protected:
  // One row for each option that the page shows.
  void BuildPage(std::span<const uint16_t> shown) {
    tree_ = BuildItemTree({
        {1, kNoParent, WIDGET_PAGE, PageBinding{}, FullScreen()},
        {2, 1, WIDGET_BOX, OrderBinding{[this](ItemDescriptor&, std::span<const uint16_t> ids) {
           dragged_.emplace(ids.begin(), ids.end());
         }},
         At(380, 70, 580, 628) +
             ItemStyle{{PROP_ORIENTATION, ORIENTATION_VERTICAL}, {PROP_LIST_MARGIN, 10}, {PROP_LIST_SPACING, 10}}},
    });
    ItemNode& box = *FindItemById(*tree_, 2);
    for (const uint16_t number : shown) {
      AppendItem(box, WIDGET_IMAGE, ItemBinding{}, Sized(530, 40) + ItemStyle{{PROP_BACKGROUND_COLOR, 0xFF393B3D}})
          .descriptor.tag = number;
    }
    BuildItemWidgets(*tree_);
    Settle();
    rows_ = box.widget->GetContentElement();
  }

  // Drags the first row past the middle of the second.
  void DragFirstRowDown() {
    const gfx::Point grip = Center(rows_->GetFirstChild());
    Drag(grip, {grip.x, grip.y + 30});
  }

  std::unique_ptr<ItemNode> tree_;
  CElement* rows_ = nullptr;
  std::optional<std::vector<uint16_t>> dragged_;
};

TEST_F(BootOrderTest, DraggingTheFirstOptionPastTheSecondStoresTheNewOrder) {
  const uint16_t order[] = {1, 2, 3};
  BuildPage(order);
  DragFirstRowDown();
  ASSERT_TRUE(dragged_);
  EXPECT_EQ(MergeBootOrder(order, *dragged_), (std::vector<uint16_t>{2, 1, 3}));
  DestroyItemWidgets(*tree_);
}

TEST_F(BootOrderTest, AnOptionThatThePageHidesKeepsItsPlace) {
  std::vector<uint16_t> order;
  for (uint16_t number = 1; number <= 12; ++number) order.push_back(number);
  std::vector<uint16_t> shown = order;
  std::erase(shown, 5);
  BuildPage(shown);
  DragFirstRowDown();
  ASSERT_TRUE(dragged_);
  EXPECT_EQ(dragged_->size(), 11u);
  std::vector<uint16_t> expected = order;
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(MergeBootOrder(order, *dragged_), expected);

  // A second drag starts from the order of the first.
  dragged_.reset();
  DragFirstRowDown();
  ASSERT_TRUE(dragged_);
  EXPECT_EQ(MergeBootOrder(order, *dragged_), order);
  DestroyItemWidgets(*tree_);
}

}  // namespace
