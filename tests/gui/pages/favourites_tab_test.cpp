// The shell's favourites tab shows the live readings beside its questions, as their own form does.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/browser/browser.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/item_values.h"
#include "gui/pages/dashboard.h"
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

}  // namespace
