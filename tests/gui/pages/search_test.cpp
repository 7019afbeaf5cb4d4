// Search over the board's forms: English prompts in any letter case, the length rule, and what no match says.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/browser/browser.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/search_page.h"
#include "gui/runtime/application.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/clock.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

// Opens the search from the page that setup shows first. That page and its focus are noted before
// the search key is handled, because the search replaces both.
class SearchTest : public SetupScreens {
 protected:
  SearchTest() {
    PowerOn();
    EnterSetup();
    openedFrom_ = DisplayedPage;
    focusBefore_ = CurrentPageFocus;
    Post(SearchKey);
    searchPage_ = DisplayedPage;
  }

  // Types the query over the one before and runs it.
  static void Search(std::u16string_view query) {
    // The queries here have at most four characters, so 40 backspaces are more than enough to
    // clear the one before.
    for (int i = 0; i < 40; ++i) Press(u'\b');
    Type(query);
    Type(u"\r");
  }

  // Compares whole texts, not parts of them, and passes over items that carry no ItemBinding.
  static bool Shows(std::u16string_view text) {
    bool found = false;
    DisplayedPage->ForEach([&](ItemNode& item) {
      if (const auto* binding = item.descriptor.As<ItemBinding>()) found |= binding->text == text;
    });
    return found;
  }

  ItemNode* openedFrom_ = nullptr;
  const ItemDescriptor* focusBefore_ = nullptr;
  ItemNode* searchPage_ = nullptr;
};

TEST_F(SearchTest, FindsEnglishPromptsInAnyCaseAndNamesAQueryThatMatchesNothing) {
  ASSERT_NE(searchPage_, openedFrom_);
  Search(u"boot");
  ASSERT_EQ(DisplayedPage, searchPage_);
  ASSERT_TRUE(CurrentFormPage);
  size_t results = 0;
  for (const auto& row : CurrentFormPage->children) {
    const ControlRecord* control = row->descriptor.Control();
    // Rows without a control are not results and are not counted.
    if (!control) continue;
    ++results;
    std::u16string prompt = LoadHiiString(control->handle, control->prompt, "en-US");
    // Only a to z are folded, which is enough for the en-US prompt loaded above: "Boot" becomes
    // "BOOT".
    for (char16_t& c : prompt) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    EXPECT_NE(prompt.find(u"BOOT"), std::u16string::npos) << "question " << control->questionId;
  }
  // Without the count, a search that found nothing would pass, as the loop would have checked no
  // row.
  EXPECT_GT(results, 0u) << "the board's forms have boot questions";

  Search(u"qzqx");
  // The message repeats the query in upper case, though it was typed in lower case.
  EXPECT_TRUE(Shows(u"Your Search 'QZQX' did not match any results."));
  Press(u'\r');
  EXPECT_EQ(DisplayedPage, searchPage_);
}

TEST_F(SearchTest, OneDigitIsAQueryAndOneLetterIsTooShort) {
  struct Case {
    std::u16string_view query;
    const char* name;
    bool tooShort;
  };
  for (const Case& test : {Case{u"", "empty", true}, {u"b", "b", true}, {u"7", "7", false}, {u"bo", "bo", false}}) {
    Search(test.query);
    EXPECT_EQ(Shows(u"A query requires a minimum of two characters."), test.tooShort) << "query " << test.name;
    // A notice takes the place of the search page and Enter closes it. A query with results stays
    // on the search page, where Enter is not wanted. Either way the next case starts from the
    // search page.
    if (DisplayedPage != searchPage_) Press(u'\r');
    ASSERT_EQ(DisplayedPage, searchPage_) << "query " << test.name;
  }
}

TEST_F(SearchTest, EscReturnsToThePageAndFocusThatWereShownBefore) {
  Search(u"boot");
  Press(SCAN_ESC);
  EXPECT_EQ(DisplayedPage, openedFrom_);
  EXPECT_EQ(CurrentPageFocus, focusBefore_);
}

}  // namespace
