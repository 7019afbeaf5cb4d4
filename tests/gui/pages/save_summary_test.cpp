// The save summary's OK in a store that refuses one of the variables that the save writes beside the settings: the
// user is told, setup stays open, and nothing that was not stored is forgotten, so that a later save stores it.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine/browser/questions.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/save.h"
#include "gui/binding/control_items.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/change_log.h"
#include "gui/pages/exit_actions.h"
#include "gui/pages/my_shelf.h"
#include "gui/runtime/application.h"
#include "platform/base/text.h"
#include "tests/firmware/variables.h"
#include "tests/gui/pages/shown_texts.h"
#include "tests/support/gui_fixture.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing::StartsWith;

constexpr char kIncomplete[] = "Some settings could not be saved.";
constexpr const char16_t* kPageVariables[] = {u"BiosEventLog", u"MyShf", u"FPLayoutOrder", u"SetUpdateCountVar"};

class SaveSummaryTest : public SetupScreens {
 protected:
  SaveSummaryTest() {
    PowerOn();
    EnterSetup();
  }
  ~SaveSummaryTest() override { sim::Variables().beforeWrite = nullptr; }

  static void ChangeAnAddress() {
    Post([] {
      for (const PageRecord& page : PageList) {
        for (const ControlRecord* control : page.controls) {
          if (LoadHiiString(control->handle, GetControlPromptToken(*control)) != u"I/O Address") continue;
          EXPECT_EQ(SetControlNumber(*control, 0x2F8), EFI_SUCCESS);
          return;
        }
      }
      ADD_FAILURE() << "the board has no I/O address";
    });
  }

  static void Refuse(std::u16string_view name) {
    sim::Variables().beforeWrite = [name](const sim::StoredVariable& write) {
      return write.name == name ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    };
  }

  static bool IsStored(std::u16string_view name) {
    return std::ranges::any_of(sim::Variables().variables, [name](const auto& stored) { return stored.name == name; });
  }
};

TEST_F(SaveSummaryTest, AVariableThatCannotBeStoredIsReportedAndKeptForTheNextSave) {
  ChangeAnAddress();
  const size_t favourites = MyShelfFavouriteCount();
  for (const char16_t* name : kPageVariables) {
    Refuse(name);
    Press(SCAN_F10);
    Press(u'\r');
    EXPECT_THAT(test::ShownTexts(), Contains(kIncomplete)) << Narrow(name);
    Press(u'\r');
    EXPECT_THAT(test::ShownTexts(), Not(Contains(kIncomplete))) << Narrow(name);
    EXPECT_FALSE(GetApplication().IsExitRequested()) << Narrow(name);
    EXPECT_FALSE(ResetRequired) << Narrow(name);
    EXPECT_EQ(MyShelfFavouriteCount(), favourites) << Narrow(name);
  }

  sim::Variables().beforeWrite = nullptr;
  Press(SCAN_F10);
  Press(u'\r');
  EXPECT_TRUE(GetApplication().IsExitRequested());
  EXPECT_TRUE(ResetRequired);
  for (const char16_t* name : kPageVariables) EXPECT_TRUE(IsStored(name)) << Narrow(name);
  std::vector<std::string> log;
  for (const std::u16string& line : ReadEventLog()) log.push_back(Narrow(line));
  EXPECT_THAT(log, ElementsAre(StartsWith("["), "I/O Address [3f8]->[2f8]"));
  LoadMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), favourites);
}

// The exit page's saves keep the favourites and the start page's tiles as the summary's OK does: a reset after any of
// them would lose what is only in memory.
class ExitPageSave : public SaveSummaryTest, public testing::WithParamInterface<CONFIRM_ACTION> {};

TEST_P(ExitPageSave, StoresTheFavouritesAndTheTiles) {
  ASSERT_FALSE(IsStored(u"MyShf"));
  ASSERT_FALSE(IsStored(u"FPLayoutOrder"));
  Post([] { ConfirmDialogOk(GetParam()); });
  EXPECT_TRUE(IsStored(u"MyShf"));
  EXPECT_TRUE(IsStored(u"FPLayoutOrder"));
}

INSTANTIATE_TEST_SUITE_P(Saves, ExitPageSave,
                         testing::Values(CONFIRM_SAVE_CHANGES, CONFIRM_SAVE_AND_EXIT, CONFIRM_SAVE_AND_RESET));

}  // namespace
