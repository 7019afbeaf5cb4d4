// The window around the board's on-screen keyboard.
#include "gui/widgets/editors/keyboard_window.h"

#include <gtest/gtest.h>

#include "tests/firmware/firmware.h"
#include "tests/support/gui_fixture.h"

namespace {

class KeyboardWindowTest : public GuiFixture {
 protected:
  KeyboardWindowTest() {
    AddElement(Root(), {0, 0, 1024, 768}, 0xFF2B2C2D);
    EXPECT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
    Settle();
  }

  static CElement* Window() { return GetKeyboardWindowElement(); }
  static gfx::Point TitleBar() { return {Window()->GetScreenX() + 30, Window()->GetScreenY() + 4}; }
  static void MoveKeyboardTo(gfx::Point place) {
    OnScreenKeyboardProtocol* keyboard = GetOnScreenKeyboard();
    keyboard->SetPosition(keyboard, 0, place.y, place.x);
    ShowOnScreenKeyboard();
    Settle();
  }
};

TEST_F(KeyboardWindowTest, FramesTheKeyboardBelowATitleBarOfAFifthOfItsHeight) {
  MoveKeyboardTo({200, 500});
  const gfx::Rect keyboard = GetOnScreenKeyboardRect();
  ASSERT_EQ(keyboard.left, 200);
  const int32_t title = keyboard.Height() / 5;
  EXPECT_EQ(Window()->GetScreenRect(),
            gfx::Rect::FromSize(198, 500 - title, keyboard.Width() + 4, keyboard.Height() + title + 2));
  // The frame is orange, the keys lie on the picture inside it.
  EXPECT_EQ(ScreenPixel(199, 500 - title + 2), 0xFFF08040);
  Screenshot("keyboard-window");
}

TEST_F(KeyboardWindowTest, DroppedPastAnEdgeItStaysOnTheScreenAndTakesTheKeyboardAlong) {
  MoveKeyboardTo({200, 300});
  const gfx::Point start = TitleBar();
  Drag(start, {start.x + 900, start.y});
  EXPECT_EQ(Window()->GetScreenRect().right, 1024);
  EXPECT_EQ(GetOnScreenKeyboardRect().right, 1022);

  Drag(TitleBar(), {TitleBar().x, TitleBar().y - 600});
  EXPECT_EQ(Window()->GetScreenY(), 0);
  EXPECT_EQ(GetOnScreenKeyboardRect().top, GetOnScreenKeyboardRect().Height() / 5);
}

TEST_F(KeyboardWindowTest, APressOnTheKeysDoesNotMoveTheWindow) {
  MoveKeyboardTo({200, 300});
  const gfx::Rect before = Window()->GetScreenRect();
  const gfx::Rect keyboard = GetOnScreenKeyboardRect();
  Drag({keyboard.left + 20, keyboard.top + 20}, {keyboard.left + 220, keyboard.top + 120});
  EXPECT_EQ(Window()->GetScreenRect(), before);
  EXPECT_EQ(GetOnScreenKeyboardRect(), keyboard);
}

// The keyboard chooses its own size: when memory cannot hold a picture of it, a drawing into part of it is refused and
// the window keeps the picture that it has.
TEST_F(KeyboardWindowTest, APictureThatMemoryCannotHoldLeavesTheOneShown) {
  const gfx::Rect keyboard = GetOnScreenKeyboardRect();
  const auto picture = [] {
    const gfx::Bitmap* found = nullptr;
    const std::function<void(CElement*)> search = [&](CElement* element) {
      if (element->GetImage()) found = element->GetImage();
      for (CElement* child : element->Children()) search(child);
    };
    search(Window());
    return found;
  };
  ASSERT_TRUE(picture());
  const std::vector<gfx::Pixel> before(picture()->Pixels().begin(), picture()->Pixels().end());
  sim::LimitLargestAllocation(size_t{4} * keyboard.Width() * keyboard.Height() / 2);
  // A press redraws its key, a block smaller than the keyboard.
  MoveTo({keyboard.left + 20, keyboard.top + 20});
  ButtonDown();
  Settle();
  ASSERT_TRUE(picture());
  EXPECT_TRUE(std::ranges::equal(picture()->Pixels(), before));
  ButtonUp();
}

}  // namespace
