// The bridge together with the board's keyboard driver and the real window.
#include "gui/runtime/keyboard_bridge.h"

#include <gmock/gmock.h>

#include "board/keyboard/layouts.h"
#include "gui/runtime/theme.h"
#include "tests/gui/runtime/probe.h"

namespace {

// A page that fills the screen has the focus and collects in typed_ the characters that reach it.
// As it lies behind the keyboard, a click that falls through shows up in the log as "page down".
class OnScreenKeyboard : public ProbeFixture {
 protected:
  OnScreenKeyboard() {
    Probe* page = AddProbe(Root(), "page", {0, 0, 1024, 768});
    page->GetElement()->SetBackgroundColor(theme::kPanel);
    page->reaction = [this](const std::string& event) {
      if (event.starts_with("key")) typed_ += GetApplication().GetLastKey().unicodeChar;
    };
    GetApplication().FocusFirst();
  }

  // The top left corner of a key's face, clear of its label.
  static gfx::Point KeyCorner(std::u16string_view name, KeyboardLayout layout = KeyboardLayout::kFull) {
    for (const board::Key& key : board::BuildKeyLayout(layout).keys) {
      // A key matches by its label or, for a name of one character, by the character it types
      // unshifted.
      if (key.label != name && (name.size() != 1 || key.plain.UnicodeChar != name[0])) continue;
      return {GetOnScreenKeyboardRect().left + key.x + 8, GetOnScreenKeyboardRect().top + key.y + 8};
    }
    // An unknown name gives the point 0,0, so a misspelt key clicks there and not on the keyboard.
    return {};
  }

  std::u16string typed_;
};

TEST_F(OnScreenKeyboard, TypesIntoThePageWithoutClickingIt) {
  ASSERT_EQ(ToggleOnScreenKeyboard(), EFI_SUCCESS);
  for (const char16_t* key : {u"Shift", u"a", u"b", u"Caps", u"c", u"1"}) Click(KeyCorner(key));
  // Shift holds for one key, so "b" stays small. Caps stays on, but leaves the digit alone.
  EXPECT_EQ(typed_, u"AbC1");
  EXPECT_THAT(log_, testing::Not(testing::Contains("page down")));

  const gfx::Point key = KeyCorner(u"g");
  MoveTo(key);
  ButtonDown();
  // The button must still be down here, as the accent colour marks the pressed key. The corner is
  // 8 pixels into the face, so this pixel is 6 in.
  EXPECT_EQ(ScreenPixel(key.x - 2, key.y - 2), theme::kAccent);
  Screenshot("on-screen-keyboard");
  ButtonUp();

  ToggleOnScreenKeyboard();
  // The point was worked out while the keyboard was shown; the same click now has to reach the
  // page.
  Click(key);
  EXPECT_EQ(ScreenPixel(key.x - 2, key.y - 2), theme::kPanel);
  EXPECT_THAT(log_, testing::Contains("page down"));
}

TEST_F(OnScreenKeyboard, FollowsItsWindowAndComesBackOnTheNextVisit) {
  ToggleOnScreenKeyboard();
  SetOnScreenKeyboardLayout(KeyboardLayout::kNumeric);
  const gfx::Rect before = GetOnScreenKeyboardRect();
  // The drag starts 10 pixels above the keys, on the window's own frame, and goes 30 left and 300
  // up.
  Drag({before.left + 50, before.top - 10}, {before.left + 20, before.top - 310});
  EXPECT_EQ(GetOnScreenKeyboardRect(), before.Moved(-30, -300));
  // The corner is worked out afresh from the moved rectangle, so the key must answer at its new
  // place.
  Click(KeyCorner(u"7", KeyboardLayout::kNumeric));
  EXPECT_EQ(typed_, u"7");

  LeaveGui();
  EnterGui();
  EXPECT_FALSE(IsOnScreenKeyboardVisible());
  ToggleOnScreenKeyboard();
  // Leaving hides the keyboard, and its window must then hang in the new tree, not in the one that
  // was left.
  EXPECT_EQ(GetKeyboardWindowElement()->GetParent(), Root());
}

}  // namespace
