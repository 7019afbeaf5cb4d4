// The favourites list on the board's own forms: what a fresh store lists, what adding, "Delete All" and
// "Recover Default" keep, and what the summary's OK stores.
#include "gui/pages/my_shelf.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/browser/browser.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "platform/base/variable.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

constexpr EFI_GUID kMyShelfGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
constexpr VariableId kRecords{u"MyShf", kMyShelfGuid};
constexpr VariableId kDeletedAll{u"CheckFavDelAll", kMyShelfGuid};

class MyShelfTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::PowerOnBoard();
    ASSERT_EQ(test::EnterSetup(), EFI_SUCCESS);
  }
  // Every test starts from a store that never held a list.
  void SetUp() override {
    DeleteVariable(kRecords);
    DeleteVariable(kDeletedAll);
    LoadMyShelf();
  }

  // A question of the advanced form that is no default favourite: adding it lengthens the list.
  static const ControlRecord& SomeQuestion(size_t skip = 0) {
    const size_t before = MyShelfFavouriteCount();
    for (const PageRecord& page : PageList) {
      if (!page.IsLive() || page.FormSetGuid() != kSetupFormSetGuid || page.formId == 0) continue;
      for (const ControlRecord* control : page.controls) {
        if (control->kind != CONTROL_KIND_CHECKBOX && control->kind != CONTROL_KIND_ONE_OF) continue;
        if (IsListControl(*control)) continue;
        if (!AddMyShelfEntry(*control)) continue;
        RemoveMyShelfRecord(*control);
        EXPECT_EQ(MyShelfFavouriteCount(), before);
        if (skip-- == 0) return *control;
      }
    }
    ADD_FAILURE() << "the board has too few questions";
    std::abort();
  }

  static size_t StoredSize() { return ReadVariable(kRecords).value_or(Bytes{}).size(); }
};

TEST_F(MyShelfTest, FreshStoreListsTheSixteenDefaultsAndAQuestionOnlyOnce) {
  EXPECT_EQ(MyShelfFavouriteCount(), 16u);
  const ControlRecord& question = SomeQuestion();
  EXPECT_TRUE(AddMyShelfEntry(question));
  EXPECT_FALSE(AddMyShelfEntry(question));
  EXPECT_EQ(ReadVariableAs<uint8_t>(kDeletedAll), uint8_t{0});
  EXPECT_EQ(StoredSize(), 0u) << "nothing is stored before the summary's OK";
  SaveMyShelf();
  EXPECT_EQ(StoredSize(), 102u);
  LoadMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), 17u);
}

TEST_F(MyShelfTest, DeleteAllSurvivesARebootAndRecoverDefaultUndoesIt) {
  DeleteAllMyShelfFavourites();
  EXPECT_EQ(ReadVariableAs<uint8_t>(kDeletedAll), uint8_t{1}) << "remembered at once";
  SaveMyShelf();
  LoadMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), 0u);
  EXPECT_EQ(ReadVariableAs<uint8_t>(kDeletedAll), uint8_t{1});

  RecoverDefaultMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), 16u);
  EXPECT_EQ(ReadVariableAs<uint8_t>(kDeletedAll), uint8_t{0});
  RecoverDefaultMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), 16u) << "the defaults are never listed twice";
}

TEST_F(MyShelfTest, OnlyAMissingOrClearedDeleteAllMarkBringsTheDefaults) {
  for (const auto& [mark, listed] : {std::pair{0, 16u}, {1, 0u}, {2, 0u}}) {
    ASSERT_EQ(WriteVariableAs(kDeletedAll, kNonVolatileBootOnly, static_cast<uint8_t>(mark)), EFI_SUCCESS);
    LoadMyShelf();
    EXPECT_EQ(MyShelfFavouriteCount(), listed) << "CheckFavDelAll " << mark;
  }
}

TEST_F(MyShelfTest, StoredListLoadsWholeRecordsAndNoDefaults) {
  SaveMyShelf();
  Bytes stored = ReadVariable(kRecords).value();
  stored.resize(14);
  ASSERT_EQ(WriteVariable(kRecords, kNonVolatileRuntime, stored), EFI_SUCCESS);
  LoadMyShelf();
  EXPECT_EQ(MyShelfFavouriteCount(), 2u);
}

TEST_F(MyShelfTest, OneRunAddsAtMostAHundred) {
  DeleteAllMyShelfFavourites();
  size_t added = 0;
  for (const PageRecord& page : PageList) {
    if (!page.IsLive() || page.FormSetGuid() != kSetupFormSetGuid) continue;
    for (const ControlRecord* control : page.controls) {
      if (control->kind != CONTROL_KIND_CHECKBOX && control->kind != CONTROL_KIND_ONE_OF &&
          control->kind != CONTROL_KIND_NUMERIC) {
        continue;
      }
      added += AddMyShelfEntry(*control);
    }
  }
  EXPECT_EQ(added, 100u) << "the board has more questions than one run may add";
  EXPECT_EQ(MyShelfFavouriteCount(), added);
}

// The same lists on the screen: the MyShelf page and the shell's tab.
class MyShelfScreens : public SetupScreens {
 protected:
  MyShelfScreens() {
    PowerOn(false);
    EnterSetup();
    Post(ShowAdvancedShell);
  }

  // The favourites on the MyShelf page, whose entries have no other parent.
  static ItemNode& FavouritesList() {
    ItemNode* list = nullptr;
    MyShelfPage->ForEach([&](ItemNode& item) {
      if (item.type == WIDGET_TREE_CAPTION && item.parent) list = item.parent;
    });
    EXPECT_TRUE(list);
    return *list;
  }
};

// The default list ends on a greyed question, so the focus must skip it to stay in the list.
TEST_F(MyShelfScreens, RemovingTheLastFavouriteFocusesTheNearestOneBeforeIt) {
  Post(OpenMyShelfKey);
  const ItemNode& list = FavouritesList();
  ASSERT_GE(list.children.size(), 3u);
  ASSERT_EQ(list.children.back()->descriptor.state, WidgetState::kDisabled) << "the board's last default";
  const size_t before = list.children.size();
  // One that the page adds to the end: the first question of the first tree.
  Post([] { GetApplication().FocusFirst(); });
  Press(SCAN_RIGHT);
  Press(u'\r');
  ASSERT_EQ(list.children.size(), before + 1);

  const CElement* added = list.children.back()->Element();
  MoveTo(Center(added));
  Click({added->GetScreenRect().right - 10, Center(added).y});
  ASSERT_EQ(list.children.size(), before);
  EXPECT_EQ(GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused), list.children[before - 2]->Element());
}

// Without a pointer the favourites are reached with the arrows, and show which one Delete would remove.
TEST_F(MyShelfScreens, TheArrowsReachTheFavouritesAndShowTheFocusedOne) {
  Post(OpenMyShelfKey);
  const ItemNode& list = FavouritesList();
  for (int press = 0; press < 40 && !IsFocusInside(list); ++press) Press(SCAN_RIGHT);
  ASSERT_TRUE(IsFocusInside(list));
  const auto background = [](const ItemNode& entry) {
    const gfx::Rect area = entry.Element()->GetScreenRect();
    return ScreenPixel(area.right - 40, area.top + 2);
  };
  const auto focused = std::ranges::find_if(list.children, [](const auto& entry) {
    return entry->Element() == GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  });
  ASSERT_NE(focused, list.children.end());
  const ItemNode& other = **(focused == list.children.begin() ? focused + 1 : list.children.begin());
  EXPECT_NE(background(**focused), background(other));
}

// A tab chosen by keys shows its tree and hands it the focus, so that its questions are added by keys too.
TEST_F(MyShelfScreens, ATabChosenByKeysFocusesItsTree) {
  Post(OpenMyShelfKey);
  ItemNode* tab = nullptr;
  MyShelfPage->ForEach([&](ItemNode& item) {
    const auto* link = item.descriptor.As<FormLink>();
    if (link && link->formId == kAdvancedFormId) tab = &item;
  });
  ASSERT_TRUE(tab);
  Post([tab] { FocusItem(*tab); });
  Press(u'\r');
  const CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  ASSERT_TRUE(focused);
  ItemNode* entry = nullptr;
  MyShelfPage->ForEach([&](ItemNode& item) {
    if (item.Element() == focused) entry = &item;
  });
  ASSERT_TRUE(entry) << "the focus stayed off the page's items";
  const auto* question = entry->descriptor.As<QuestionBinding>();
  ASSERT_TRUE(question) << "the focus stayed on the tabs";
  EXPECT_EQ(GetPageInfo(question->control->page)->formId, kAdvancedFormId);
}

// Left from the tree that F3 shows goes to the tab that shows it, so that Up and Down go on to the tabs around it:
// the column, which had never had the focus, was entered at its far end.
TEST_F(MyShelfScreens, LeftFromTheFirstTreeReachesItsTab) {
  Post(OpenMyShelfKey);
  Press(SCAN_LEFT);
  const CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  const ItemNode* tab = nullptr;
  MyShelfPage->ForEach([&](ItemNode& item) {
    if (item.Element() == focused) tab = &item;
  });
  ASSERT_TRUE(tab) << "the focus left the page's items";
  const auto* link = tab->descriptor.As<FormLink>();
  ASSERT_TRUE(link) << "the focus is not on a tab";
  EXPECT_EQ(link->formId, kStartFormId);
}

// "expand all" becomes "collapse all" while it has the focus, and must not keep the focus fill when it loses it.
TEST_F(MyShelfScreens, TheExpandButtonLosesItsFocusFill) {
  Post(OpenMyShelfKey);
  Click({143 + 150, 626 + 15});  // on the button's text
  MoveTo({400, 560});
  Press(SCAN_UP);
  // Between the button's icon and its text, and beside the button.
  EXPECT_EQ(ScreenPixel(143 + 114, 626 + 5), ScreenPixel(143 + 400, 626 + 5));
}

TEST_F(MyShelfScreens, TheShellTabShowsTheLiveReadingsOfItsQuestions) {
  Post([] { OpenShellMyShelfTab(FindShellTab(kMyShelfFormId)->descriptor); });
  ASSERT_EQ(CurrentFormId, kMyShelfFormId);
  size_t readings = 0;
  FindFormPageByFormId(kMyShelfFormId)->ForEach([&](ItemNode& item) {
    if (!item.descriptor.As<LiveValueRecord>()) return;
    ++readings;
    EXPECT_NE(std::get<std::u16string>(GetItemText(item.descriptor)), u"");
  });
  EXPECT_GT(readings, 0u) << "the default favourites have voltages beside them";
}

}  // namespace
