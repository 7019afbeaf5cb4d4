// The shell's favourites tab shows the live readings beside its questions, as their own form does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>

#include "engine/browser/browser.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/clock.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

class FavouritesTabTest : public SetupScreens {
 protected:
  FavouritesTabTest() {
    PowerOn();
    EnterSetup();
  }

  // The texts of the live readings on the form page on show.
  static std::vector<std::u16string> LiveReadings() {
    std::vector<std::u16string> readings;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      if (!item.descriptor.As<LiveValueRecord>()) return;
      const WidgetValue value = GetItemText(item.descriptor);
      const auto* text = std::get_if<std::u16string>(&value);
      readings.push_back(text ? *text : u"");
    });
    return readings;
  }

  // Adds the board's link to Driver Health to the favourites, shows the tab and follows the link there.
  static const ControlRecord& OpenDriverHealthOnTheTab() {
    constexpr uint16_t kDriverHealthFormId = 10025;
    const std::vector<const ControlRecord*> controls = LiveControls();
    const auto link = std::ranges::find_if(controls, [](const ControlRecord* control) {
      const PageRecord* target = GetPageInfo(control->targetPage);
      return control->kind == CONTROL_KIND_SUBMENU && target && target->formId == kDriverHealthFormId;
    });
    EXPECT_NE(link, controls.end()) << "the board's Advanced form leads to Driver Health";
    if (link == controls.end()) std::abort();
    AddMyShelfEntry(**link);
    ClickTab(kMyShelfFormId);
    EXPECT_EQ(CurrentFormId, kMyShelfFormId);
    Post([&] { EXPECT_TRUE(FocusControlItem(GetFavouriteKeys(**link))); });
    Press(u'\r');
    EXPECT_EQ(CurrentFormId, kDriverHealthFormId);
    return **link;
  }

  static void ClickTab(uint16_t formId) { Click(FindShellTab(formId)->Element()); }
};

TEST_F(FavouritesTabTest, ShowsTheLiveReadingsOfItsQuestions) {
  Post([] {
    ShowAdvancedShell();
    FocusShellTab(kTuningFormId);
  });
  const std::vector<std::u16string> onTheirForm = LiveReadings();
  ASSERT_FALSE(onTheirForm.empty()) << "the board's tuning form has live readings";

  Post([] { FocusShellTab(kMyShelfFormId); });
  ASSERT_EQ(CurrentFormId, kMyShelfFormId);
  const std::vector<std::u16string> onTheTab = LiveReadings();
  ASSERT_FALSE(onTheTab.empty()) << "the default favourites include questions with live readings";
  for (const std::u16string& reading : onTheTab) EXPECT_FALSE(reading.empty());
}

// A form opened from the tab is left under it, as deep as it was: the way back from it leads to the list however the
// tab was shown again.
TEST_F(FavouritesTabTest, BackFromAFormOpenedOnTheTabLeadsToTheList) {
  struct Way {
    const char* name;
    std::function<void()> showTabAgain;
  };
  const Way ways[] = {
      {"another tab and back",
       [] {
         ClickTab(kStartFormId);
         ClickTab(kMyShelfFormId);
       }},
      {"F2 and Ok",
       [] {
         Press(SCAN_F2);
         Press(u'\r');
       }},
      {"F5 and Ok",
       [] {
         Press(SCAN_F5);
         Press(u'\r');
       }},
      {"a click on the tab", [] { ClickTab(kMyShelfFormId); }},
  };
  Post(ShowAdvancedShell);
  for (const Way& way : ways) {
    const uint16_t formPage = OpenDriverHealthOnTheTab().targetPage;
    way.showTabAgain();
    EXPECT_EQ(CurrentFormPageNumber, formPage) << way.name;
    Press(SCAN_ESC);
    EXPECT_EQ(CurrentFormId, kMyShelfFormId) << way.name;
    ClickTab(kStartFormId);
    ClickTab(kMyShelfFormId);
    EXPECT_EQ(CurrentFormId, kMyShelfFormId) << way.name << ": the tab keeps the list";
  }
}

// The tab cannot go back to a form under a list that changed meanwhile: it shows the new list from its top.
TEST_F(FavouritesTabTest, AChangedListIsShownAnewFromItsTop) {
  Post(ShowAdvancedShell);
  const ControlRecord& link = OpenDriverHealthOnTheTab();
  ClickTab(kStartFormId);
  ASSERT_TRUE(RemoveMyShelfRecord(link));
  ClickTab(kMyShelfFormId);
  EXPECT_EQ(CurrentFormId, kMyShelfFormId);
  Post([&] { EXPECT_FALSE(FocusControlItem(GetFavouriteKeys(link))); });
  Press(SCAN_ESC);
  EXPECT_NE(DisplayedPage, static_cast<ItemNode*>(ShellRoot)) << "Esc on a tab's own form asks whether to leave";
}

}  // namespace
