// Setup with another driver's forms beside the board's: questions, a discarded language, and the pages shown over the
// shell while the driver changes or removes its forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/browser/browser.h"
#include "engine/ifr/forms_package.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/languages.h"
#include "engine/vars/save.h"
#include "gui/binding/control_events.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/exit_actions.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/search_page.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "gui/widgets/element_tree.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/variable.h"
#include "post/boot/boot_options.h"
#include "post/security/passwords.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/hii_database.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/load_options.h"

namespace {

constexpr EFI_GUID kDriverFormSet = "5A0C7E93-2B14-4D6F-8C41-E3B97D20A615"_guid;
constexpr EFI_GUID kOtherFormSet = "C4D2A8B1-7E35-4F60-9A1C-58B3E2D70F94"_guid;  // a second driver's
constexpr EFI_QUESTION_ID kToggle = 1;
constexpr EFI_QUESTION_ID kDate = 2;
constexpr EFI_QUESTION_ID kAdded = 3;
constexpr EFI_QUESTION_ID kName = 4;
const std::vector<std::u16string> kStrings = {u"Network", u"Port", u"Enabled", u"Date", u"Added", u"Name"};

// The checkbox and the date ask for a reset. An update puts another question before them. The driver hears of its
// name, a text, at every entry.
test::Ifr DriverForms(bool updated = false) {
  test::Ifr forms;
  forms.FormSet(kDriverFormSet, 1).VarStore(1, kDriverFormSet, "Data", 10).Form(1, 2);
  if (updated) forms.Checkbox({.prompt = 5, .id = kAdded, .store = 1, .offset = 1});
  forms.Checkbox({.prompt = 3, .id = kToggle, .store = 1, .offset = 0, .flags = EFI_IFR_FLAG_RESET_REQUIRED});
  forms.Date({.prompt = 4, .id = kDate, .flags = EFI_IFR_FLAG_RESET_REQUIRED});
  forms.String({.prompt = 6, .id = kName, .store = 1, .offset = 2, .flags = EFI_IFR_FLAG_CALLBACK}, 0, 4);
  return forms.End().End();
}

class DriverFormsTest : public SetupScreens {
 protected:
  DriverFormsTest() {
    InstallGuiDevices();
    AddDriver();
    EXPECT_EQ(test::StartDriver(), EFI_SUCCESS);
    BuildLanguageList();  // as the power-on screens do
    EnterSetup();
  }

  // Leaves setup and enters it again, as often as a user may.
  static void EnterSetupAgain() {
    ASSERT_TRUE(LeaveSetup());
    EnterSetup();
  }

  void AddDriver() {
    driver_.emplace(DriverForms(), kStrings, kDriverFormSet);
    driver_->stores = {{u"Data", Bytes(10)}};
  }

  // Shows the driver's form in the shell.
  void OpenDriverForm() { test::OpenPageInShell(test::FindDriverPage(driver_->HiiHandle())); }

  static const ControlRecord& ControlOf(EFI_QUESTION_ID question) {
    const auto& controls = GetPageInfo(CurrentFormPageNumber)->controls;
    const auto control = std::ranges::find(controls, question, &ControlRecord::questionId);
    EXPECT_NE(control, controls.end()) << "question " << question;
    return **control;
  }

  // The part of the current form page that shows the question's value, or its prompt.
  static ItemNode& ValuePartOf(EFI_QUESTION_ID question, ITEM_CLASS part = ITEM_CLASS_CONTROL_VALUE) {
    ItemNode* found = nullptr;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* binding = item.descriptor.As<ControlBinding>();
      if (binding && binding->control->questionId == question && item.descriptor.itemClass == part) found = &item;
    });
    EXPECT_TRUE(found) << "question " << question;
    return *found;
  }

  static std::u16string PromptOf(EFI_QUESTION_ID question) {
    return std::get<std::u16string>(GetItemText(ValuePartOf(question, ITEM_CLASS_CONTROL_PROMPT).descriptor));
  }

  std::optional<test::FormDriver> driver_;
};

// Under the sanitizers a page that went on pointing at the freed form page fails here.
TEST_F(DriverFormsTest, SearchAndFavouritesReturnToThePageThatReplacedARemovedForm) {
  for (void (*open)() : {SearchKey, OpenMyShelfKey}) {
    if (!driver_) AddDriver();
    Settle();
    OpenDriverForm();
    const uint16_t driverPage = static_cast<uint16_t>(CurrentFormPageNumber);
    Post(open);
    ASSERT_NE(DisplayedPage, static_cast<ItemNode*>(ShellRoot));

    driver_.reset();
    Settle();
    EXPECT_FALSE(FindFormPage(driverPage));
    EXPECT_TRUE(IsFocusInside(*DisplayedPage)) << "keys still go to the page in front";
    Press(SCAN_ESC);
    EXPECT_EQ(DisplayedPage, static_cast<ItemNode*>(ShellRoot));
    EXPECT_EQ(CurrentFormPage, FindFormPage(static_cast<uint16_t>(CurrentFormPageNumber)));
  }
}

// Drivers that rebuild their forms each time one is opened, as the driver-health and key-enrolment forms do: their one
// question calls the driver, which answers the opening of the form with the same forms anew.
test::Ifr RebuiltForms(const EFI_GUID& guid) {
  test::Ifr forms;
  forms.FormSet(guid, 1).VarStore(1, guid, "Data", 10).Form(1, 2);
  forms.String({.prompt = 6, .id = kName, .store = 1, .offset = 2, .flags = EFI_IFR_FLAG_CALLBACK}, 0, 4);
  return forms.End().End();
}

void RebuildWhenOpened(test::FormDriver& driver, const EFI_GUID& guid) {
  driver.callback = [&driver, guid](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t, EFI_IFR_TYPE_VALUE*,
                                    EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_FORM_OPEN) return EFI_UNSUPPORTED;
    driver.Update(RebuiltForms(guid), kStrings);
    return EFI_SUCCESS;
  };
}

// Opens each driver's form from the Advanced tab in turn: it has the focus and its path row, and Esc leads back to the
// tab, where a form with no way back would ask whether to leave setup.
void OpenEachFormAndGoBack(std::initializer_list<const test::FormDriver*> drivers) {
  GuiUser::Post(ShowAdvancedShell);
  ASSERT_TRUE(FindFormPageByFormId(kAdvancedFormId));
  for (const test::FormDriver* opened : drivers) {
    const PageRecord* page = test::FindDriverPage(opened->HiiHandle());
    ASSERT_TRUE(page);
    const uint16_t number = page->number;
    GuiUser::Post([number] { GoToFormPage(number); });
    ASSERT_TRUE(CurrentFormPage) << "the form is shown";
    EXPECT_EQ(GetPageInfo(CurrentFormPageNumber)->handle, opened->HiiHandle());
    ASSERT_TRUE(IsFocusInside(*CurrentFormPage));
    bool pathRow = false;
    CurrentFormPage->ForEach([&pathRow](ItemNode& item) {
      const WidgetValue value = GetItemText(item.descriptor);
      const auto* text = std::get_if<std::u16string>(&value);
      pathRow |= text && text->starts_with(u"Advanced\\");
    });
    EXPECT_TRUE(pathRow) << "the path row";
    GuiUser::Press(SCAN_ESC);
    EXPECT_EQ(DisplayedPage, static_cast<ItemNode*>(ShellRoot)) << "the form has its way back";
    EXPECT_EQ(FindFormPageByFormId(kAdvancedFormId), CurrentFormPage) << "back on the Advanced tab";
  }
}

// After one of them was opened and left, the other opens with its way back, and the Advanced tab keeps its page.
TEST_F(DriverFormsTest, FormsThatChangeTheirPackagesWhenOpenedKeepTheirPagesAndTheTab) {
  test::FormDriver other(RebuiltForms(kOtherFormSet), kStrings, kOtherFormSet);
  other.stores = {{u"Data", Bytes(10)}};
  RebuildWhenOpened(*driver_, kDriverFormSet);
  RebuildWhenOpened(other, kOtherFormSet);
  OpenEachFormAndGoBack({&*driver_, &other, &*driver_});
}

// The same drivers rebuild their forms when setup opens, while nobody presses a key: the changes reach setup once its
// first pass has begun to build the shell. Each form is still entered with its way back, and the tab keeps its page.
TEST_F(DriverFormsTest, FormsRebuiltAsSetupOpensAreShownUnderTheTabWithTheirWayBack) {
  test::FormDriver other(RebuiltForms(kOtherFormSet), kStrings, kOtherFormSet);
  other.stores = {{u"Data", Bytes(10)}};
  RebuildWhenOpened(*driver_, kDriverFormSet);
  RebuildWhenOpened(other, kOtherFormSet);
  EnterSetupAgain();
  OpenEachFormAndGoBack({&*driver_, &other, &*driver_});
}

// A driver that changes its forms while another driver's form, or its own, is on the screen: each form still opens
// under the Advanced tab, with its way back to it.
TEST_F(DriverFormsTest, AFormSetChangedWhileAFormIsShownKeepsEachFormUnderTheTab) {
  const auto otherForms = [&](size_t questions) {
    test::Ifr forms;
    forms.FormSet(kOtherFormSet, 1).VarStore(1, kOtherFormSet, "Data", 10).Form(1, 2);
    for (size_t question = 0; question < questions; ++question) {
      forms.Checkbox({.prompt = 3,
                      .id = static_cast<EFI_QUESTION_ID>(10 + question),
                      .store = 1,
                      .offset = static_cast<uint16_t>(question)});
    }
    return forms.End().End();
  };
  struct Case {
    const char* name;
    bool changedShown;  // the changed form is the one on the screen
    size_t questions;   // of the changed form, which had 2
  };
  for (const Case& change : {Case{"another's, same questions", false, 2}, Case{"another's, more questions", false, 3},
                             Case{"its own, same questions", true, 2}, Case{"its own, fewer questions", true, 1}}) {
    SCOPED_TRACE(change.name);
    test::FormDriver other(otherForms(2), kStrings, kOtherFormSet);
    other.stores = {{u"Data", Bytes(10)}};
    Post(ShowAdvancedShell);
    Settle();
    const auto open = [](EFI_HII_HANDLE handle) {
      const PageRecord* page = test::FindDriverPage(handle);
      ASSERT_TRUE(page);
      const uint16_t number = page->number;
      Post([number] { GoToFormPage(number); });
      Settle();
      ASSERT_TRUE(CurrentFormPage) << "the form is shown";
      EXPECT_EQ(GetPageInfo(CurrentFormPageNumber)->handle, handle);
      EXPECT_TRUE(IsFocusInside(*CurrentFormPage));
    };
    const auto leave = [] {
      Press(SCAN_ESC);
      EXPECT_EQ(DisplayedPage, static_cast<ItemNode*>(ShellRoot)) << "the form has its way back";
      EXPECT_EQ(FindFormPageByFormId(kAdvancedFormId), CurrentFormPage) << "back on the Advanced tab";
    };
    open(change.changedShown ? other.HiiHandle() : driver_->HiiHandle());
    for (int times = 0; times < 2; ++times) other.Update(otherForms(change.questions), kStrings);
    Settle();
    ASSERT_TRUE(CurrentFormPage);
    EXPECT_EQ(GetPageInfo(CurrentFormPageNumber)->handle,
              change.changedShown ? other.HiiHandle() : driver_->HiiHandle());
    leave();
    for (EFI_HII_HANDLE handle : {other.HiiHandle(), driver_->HiiHandle()}) {
      open(handle);
      leave();
    }
  }
}

// A driver that rebuilds its forms as a link of its own is followed, as the network and certificate drivers do, drops
// the form that the link is on too. Back from the inner form gives the focus to the link, as on the board's forms, not
// to the path row.
TEST_F(DriverFormsTest, BackFromAFormWhoseDriverRebuiltItsFormsFocusesTheRowThatOpenedIt) {
  constexpr EFI_QUESTION_ID kLink = 5;
  const auto forms = [] {
    test::Ifr ifr;
    ifr.FormSet(kDriverFormSet, 1).VarStore(1, kDriverFormSet, "Data", 10).Form(1, 2);
    ifr.Checkbox({.prompt = 3, .id = kToggle, .store = 1, .offset = 0}).Ref(2, 2, kLink, EFI_IFR_FLAG_CALLBACK).End();
    ifr.Form(2, 2).Checkbox({.prompt = 5, .id = kAdded, .store = 1, .offset = 1}).End();
    return ifr.End();
  };
  driver_->Update(forms(), kStrings);
  driver_->callback = [this, &forms](EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE*,
                                     EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_CHANGING || question != kLink) return EFI_UNSUPPORTED;
    driver_->Update(forms(), kStrings);
    return EFI_SUCCESS;
  };
  Settle();
  OpenDriverForm();
  const auto focusedControl = [] {
    const CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
    for (const auto& row : FormListOf(*CurrentFormPage).children) {
      if (row->Element() && IsInside(focused, row->Element())) return row->descriptor.Control();
    }
    return static_cast<const ControlRecord*>(nullptr);
  };
  const auto onLink = [&focusedControl] {
    const ControlRecord* control = focusedControl();
    return control && control->kind == CONTROL_KIND_SUBMENU;
  };
  const uint16_t outer = static_cast<uint16_t>(CurrentFormPageNumber);
  for (int press = 0; press < 5 && !onLink(); ++press) Press(SCAN_DOWN);
  ASSERT_TRUE(onLink());
  Press(u'\r');
  Settle();
  ASSERT_NE(CurrentFormPageNumber, outer) << "the inner form is shown";
  Press(SCAN_ESC);
  Settle();
  ASSERT_EQ(CurrentFormPageNumber, outer);
  EXPECT_TRUE(onLink()) << (focusedControl() ? "another row has the focus" : "the path row has the focus");
}

// The page is built anew from the new form, the focus stays on its question, and no item keeps a control of the old.
TEST_F(DriverFormsTest, AnUpdatedFormShowsItsNewQuestionsAndKeepsTheFocusedOne) {
  OpenDriverForm();
  Post([] { ASSERT_TRUE(FocusControlItem(GetFavouriteKeys(ControlOf(kDate)))); });
  const ItemNode* before = CurrentFormPage;

  driver_->Update(DriverForms(/*updated=*/true), kStrings);
  Settle();
  ASSERT_EQ(GetPageInfo(CurrentFormPageNumber)->handle, driver_->HiiHandle());
  ASSERT_TRUE(CurrentFormPage);
  EXPECT_NE(CurrentFormPage, before);
  EXPECT_EQ(CurrentFormPage, FindFormPage(static_cast<uint16_t>(CurrentFormPageNumber)));
  const auto& controls = GetPageInfo(CurrentFormPageNumber)->controls;
  CurrentFormPage->ForEach([&](ItemNode& item) {
    if (const auto* part = item.descriptor.As<ControlBinding>()) {
      EXPECT_NE(std::ranges::find(controls, part->control), controls.end()) << "question " << part->control->questionId;
    }
  });
  for (EFI_QUESTION_ID question : {kAdded, kToggle, kDate}) ValuePartOf(question);
  EXPECT_TRUE(IsFocusInside(*ValuePartOf(kDate).parent));
}

// The clock takes a date at once, whatever its form says; a setting waits for the reset.
TEST_F(DriverFormsTest, ADateAsksForNoResetWhereACheckboxDoes) {
  OpenDriverForm();
  const EFI_TIME newYear{.Year = 2030, .Month = 1, .Day = 1};
  for (const auto& [question, value, resets] :
       {std::tuple{kDate, WidgetValue(newYear), false}, {kToggle, WidgetValue(uint64_t{1}), true}}) {
    ResetRequired = false;
    Post([&] { ActivateControlPart(ValuePartOf(question), value); });
    EXPECT_EQ(ResetRequired, resets) << "question " << question;
  }
  ResetRequired = false;
}

// Shows the board's form with the language question, and returns the question.
EFI_QUESTION_ID OpenLanguageForm() {
  const auto page = std::ranges::find_if(PageList, [](const PageRecord& record) {
    return record.IsLive() && std::ranges::any_of(record.controls, [](const ControlRecord* control) {
             return control->variable == SETUP_VAR_LANGUAGE && control->kind == CONTROL_KIND_ONE_OF;
           });
  });
  EXPECT_NE(page, PageList.end());
  const uint16_t number = page->number;
  GuiUser::Post([number] {
    ShowAdvancedShell();
    GoToFormPage(number);
  });
  return (*std::ranges::find(page->controls, SETUP_VAR_LANGUAGE, &ControlRecord::variable))->questionId;
}

// The toolbar's language reaches the form on the screen, the language question's own prompt as well.
TEST_F(DriverFormsTest, TheToolbarLanguageRenamesTheQuestionsOnTheScreen) {
  ASSERT_GT(LanguageList.size(), 1u);
  const std::string entered = DisplayLanguage;
  const EFI_QUESTION_ID language = OpenLanguageForm();
  const std::u16string prompt = PromptOf(language);
  Click({242, 54});  // the language button
  Press(SCAN_DOWN);
  Press(u'\r');
  ASSERT_NE(DisplayLanguage, entered);
  EXPECT_NE(PromptOf(language), prompt);
}

// "Exit Without Saving" after a change of language shows the pages in the language that setup was entered with.
TEST_F(DriverFormsTest, DiscardingGoesBackToTheLanguageOfTheEntry) {
  ASSERT_GT(LanguageList.size(), 1u);
  const std::string entered = DisplayLanguage;
  const EFI_QUESTION_ID language = OpenLanguageForm();
  const auto other =
      std::ranges::find_if(LanguageList, [&](const LanguageEntry& entry) { return entry.code != entered; });
  const auto index = static_cast<uint64_t>(other - LanguageList.begin());
  Post([&] { ActivateControlPart(ValuePartOf(language), index); });
  ASSERT_EQ(DisplayLanguage, other->code);

  Post([] { ConfirmDialogOk(CONFIRM_DISCARD_TO_FRONT_PAGE); });
  EXPECT_EQ(DisplayLanguage, entered);
}

// Strings cannot be deleted, so what a page makes for itself each time that it is shown must be made once, whatever the
// language.
TEST_F(DriverFormsTest, EnteringSetupAgainMakesNoNewString) {
  AddBootOptions();
  const auto counts = [] {
    std::vector<size_t> tokens;
    for (const sim::PackageList& list : sim::PackageLists()) {
      size_t count = 0;
      for (const sim::StringTable& table : list.strings) count = std::max(count, table.texts.size());
      tokens.push_back(count);
    }
    return tokens;
  };
  const auto visitEveryPage = [] {
    for (const PageRecord& page : PageList) {
      if (!page.IsLive()) continue;
      const uint16_t number = page.number;
      Post([number] {
        ShowAdvancedShell();
        GoToFormPage(number);
      });
    }
  };
  const auto changeLanguage = [] {
    const EFI_QUESTION_ID language = OpenLanguageForm();
    const auto other =
        std::ranges::find_if(LanguageList, [](const LanguageEntry& entry) { return entry.code != DisplayLanguage; });
    Post([&] { ActivateControlPart(ValuePartOf(language), static_cast<uint64_t>(other - LanguageList.begin())); });
  };

  std::vector<size_t> made;
  for (int entry = 1; entry <= 10; ++entry) {
    EnterSetupAgain();
    visitEveryPage();
    changeLanguage();
    visitEveryPage();
    if (entry == 2) {
      made = counts();
    } else if (entry > 2) {
      EXPECT_EQ(counts(), made) << "entry " << entry;
    }
  }
}

// A numbered prompt takes the new language at once, as it would when its page was next opened.
TEST_F(DriverFormsTest, NumberedPromptsFollowTheLanguageAtOnce) {
  AddBootOptions();
  EnterSetupAgain();
  const auto page = std::ranges::find_if(PageList, [](const PageRecord& record) {
    return record.IsLive() && std::ranges::any_of(record.controls, [](const ControlRecord* control) {
             return control->variable == SETUP_VAR_BOOT_ORDER && control->kind == CONTROL_KIND_ONE_OF;
           });
  });
  ASSERT_NE(page, PageList.end());
  const uint16_t number = page->number;
  const auto open = [number] {
    Post([number] {
      ShowAdvancedShell();
      GoToFormPage(number);
    });
  };
  const auto prompts = [] {
    std::vector<std::u16string> texts;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* binding = item.descriptor.As<ControlBinding>();
      if (binding && binding->control->variable == SETUP_VAR_BOOT_ORDER &&
          item.descriptor.itemClass == ITEM_CLASS_CONTROL_PROMPT) {
        texts.push_back(std::get<std::u16string>(GetItemText(item.descriptor)));
      }
    });
    return texts;
  };
  open();
  const std::vector<std::u16string> entered = prompts();
  ASSERT_EQ(entered.size(), 2u);

  Click({242, 54});  // the language button
  Press(SCAN_DOWN);
  Press(u'\r');
  const std::vector<std::u16string> shown = prompts();
  EXPECT_NE(shown, entered);
  open();
  EXPECT_EQ(shown, prompts());
}

// A boot program that asks to show every form set there is. After a user's login nothing opens: setup holds the board's
// forms, the boot order and the flash utility whichever form sets it is given, and that level does not enter it.
class LoginSendForm : public SetupScreens, public testing::WithParamInterface<AccessLevel> {
 protected:
  LoginSendForm() {
    PowerOn();
    driver_.emplace(DriverForms(), kStrings, kDriverFormSet);
    driver_->stores = {{u"Data", Bytes(10)}};
    SetSystemAccessLevel(GetParam());
  }
  // Before the members go: SendForm returns only when setup ends.
  ~LoginSendForm() override { EXPECT_TRUE(LeaveSetup()); }

  std::optional<test::FormDriver> driver_;
  std::optional<EFI_STATUS> status_;
};

TEST_P(LoginSendForm, OpensSetupOnlyForTheAdministrator) {
  const bool opens = GetParam() == AccessLevel::kAdministrator;
  sim::Start([this] {
    std::vector<EFI_HII_HANDLE> handles = ListHiiHandles();
    const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
    status_ = browser->SendForm(browser, handles.data(), handles.size(), nullptr, 0, nullptr, nullptr);
  });
  Settle();
  EXPECT_EQ(PagesBuilt, opens);
  EXPECT_EQ(std::ranges::count(PageList, driver_->HiiHandle(), &PageRecord::handle) != 0, opens);
  // Setup is still running for the administrator.
  EXPECT_EQ(status_, opens ? std::nullopt : std::optional(EFI_ACCESS_DENIED));
}

INSTANTIATE_TEST_SUITE_P(Levels, LoginSendForm, testing::Values(AccessLevel::kUser, AccessLevel::kAdministrator),
                         [](const auto& info) { return info.param == AccessLevel::kUser ? "User" : "Administrator"; });

}  // namespace
