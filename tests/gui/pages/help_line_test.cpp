// The help line under a form page says what the row with the focus does, the path row of a nested form as well.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/setup/setup_forms.h"
#include "engine/strings/languages.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/gui_fixture.h"

namespace {

// Nested under the Advanced tab; its first question is Virtualization.
constexpr uint16_t kProcessorFormId = 10030;

class HelpLineTest : public SetupScreens {
 protected:
  HelpLineTest() {
    PowerOn();
    EnterSetup();
  }

  static void OpenForm(uint16_t formId) { test::OpenPageInShell(FindSetupFormPage(formId)); }

  static std::u16string HelpLine() {
    const WidgetValue text = GetItemText(ShellRoot.Find(SHELL_HELP_LINE)->descriptor);
    return std::holds_alternative<std::u16string>(text) ? std::get<std::u16string>(text) : std::u16string();
  }

  static bool PathRowHasFocus() { return CurrentPageFocus && CurrentPageFocus->itemClass == ITEM_CLASS_BACK_BUTTON; }
};

// The focus starts on the path row. Leaving it for a question and coming back must not leave the line empty or
// showing the question's help, whichever of the two rows is told first.
TEST_F(HelpLineTest, ThePathRowOfANestedFormSaysWhatItDoes) {
  OpenForm(kProcessorFormId);
  ASSERT_TRUE(PathRowHasFocus());
  EXPECT_EQ(HelpLine(), u"Returns to the previous page.");

  Press(SCAN_DOWN);
  ASSERT_FALSE(PathRowHasFocus());
  EXPECT_EQ(HelpLine(), u"Lets the operating system run virtual machines.");

  Press(SCAN_UP);
  ASSERT_TRUE(PathRowHasFocus());
  EXPECT_EQ(HelpLine(), u"Returns to the previous page.");

  // Enter leads back to the Advanced form, whose first row says what it holds.
  Press(u'\r');
  ASSERT_EQ(CurrentFormId, kAdvancedFormId);
  EXPECT_EQ(HelpLine(), u"Cores, threads and virtualization.");
}

// The text is read when the row takes the focus, in the language that setup speaks then.
TEST_F(HelpLineTest, ThePathRowSpeaksTheDisplayLanguage) {
  DisplayLanguage = "ja-JP";
  OpenForm(kProcessorFormId);
  ASSERT_TRUE(PathRowHasFocus());
  EXPECT_EQ(HelpLine(), u"前のページに戻ります。");
}

}  // namespace
