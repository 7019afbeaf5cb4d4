// The panel that slides in from the right when the pointer reaches its corner.
#include <gtest/gtest.h>

#include "gui/runtime/application.h"
#include "gui/widgets/containers/slide_out_list.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/items/image_button.h"
#include "tests/support/gui_fixture.h"

namespace {

class SlideOutTest : public GuiFixture {
 protected:
  SlideOutTest() {
    AddElement(Root(), {0, 0, 1024, 768}, 0xFF2B2C2D);
    panel_ = static_cast<CSlideOutListContainer*>(CreateWidget(WIDGET_SLIDE_OUT_LIST, Root()));
    const ItemProperty style[] = {
        {PROP_X, 824},         {PROP_Y, 100},          {PROP_WIDTH, 200},       {PROP_HEIGHT, 300},
        {PROP_ORIENTATION, 0}, {PROP_LIST_SPACING, 4}, {PROP_PAINT_FILL, true}, {PROP_FILL_COLOR, 0xFF393B3D}};
    panel_->ApplyProperties(style);
    panel_->SetState(WidgetState::kNormal);
    for (int i = 0; i < 2; ++i) {
      auto* button = static_cast<CImageButton*>(CreateWidget(WIDGET_IMAGE_BUTTON, panel_->GetContentElement()));
      const ItemProperty look[] = {{PROP_WIDTH, 180}, {PROP_HEIGHT, 40}, {PROP_IMAGE_ID, 1839}};
      button->ApplyProperties(look);
      button->SetFocusable(true);
      button->SetState(WidgetState::kNormal);
      buttons_.push_back(button);
    }
    Settle();
  }

  CSlideOutListContainer* panel_;
  std::vector<CImageButton*> buttons_;
};

TEST_F(SlideOutTest, SlidesInFromTheCornerAndFoldsWhenLeftToTheLeft) {
  CElement* element = panel_->GetElement();
  MoveTo({824 + 170, 110});
  Wait(std::chrono::milliseconds(800));
  EXPECT_FALSE(panel_->GetContentElement()->IsVisible()) << "only the corner opens it";

  MoveTo({824 + 185, 110});
  Wait(std::chrono::milliseconds(300));
  EXPECT_GT(element->GetX(), 824);
  Wait(std::chrono::milliseconds(600));
  EXPECT_EQ(element->GetX(), 824);
  EXPECT_TRUE(panel_->GetContentElement()->IsVisible());
  GetApplication().SetFocus(buttons_[0]->GetElement());
  Press(SCAN_DOWN);
  EXPECT_TRUE(buttons_[1]->IsFocused());
  Screenshot("slide-out");

  // Leaving below keeps it; leaving to the left folds it.
  MoveTo({900, 500});
  Wait(std::chrono::milliseconds(800));
  EXPECT_TRUE(panel_->GetContentElement()->IsVisible());
  MoveTo({900, 200});
  MoveTo({700, 200});
  Wait(std::chrono::milliseconds(800));
  EXPECT_FALSE(panel_->GetContentElement()->IsVisible());
  EXPECT_EQ(element->GetX(), 824);
}

}  // namespace
