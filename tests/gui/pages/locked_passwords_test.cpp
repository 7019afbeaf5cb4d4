// Setup entered again after a boot that came back: the password record is locked until the next power-on. The password
// questions show as they are, and choosing one says that a change needs a restart instead of taking a change that no
// save could keep; the save that cannot keep the record's quiet-boot choice puts it back and names it.
#include <gmock/gmock.h>

#include <string>
#include <variant>
#include <vector>

#include "board/boot_manager/boot_options.h"
#include "engine/browser/questions.h"
#include "engine/browser/special_controls.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "gui/binding/control_events.h"
#include "gui/binding/control_items.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/exit_actions.h"
#include "gui/runtime/application.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "post/boot/boot_options.h"
#include "post/security/password_encoding.h"
#include "post/security/password_lock.h"
#include "post/security/passwords.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/images.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/gui_fixture.h"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr VariableId kPasswords{SetupPasswordRecord::kName, SetupPasswordRecord::kGuid};
constexpr uint16_t kSecurityFormId = 10022;
constexpr char kIncomplete[] = "Some settings could not be saved.";

class LockedPasswords : public SetupScreens {
 protected:
  LockedPasswords() {
    PowerOn();
    SetupPasswordRecord record{.quietBoot = QuietBoot::kNativeResolutionLogo};
    std::ranges::copy(EncodePasswordCopy(u"Pass1", sizeof record.user), record.user.begin());
    std::ranges::copy(EncodePasswordCopy(u"Admin", sizeof record.administrator), record.administrator.begin());
    EXPECT_EQ(WriteVariableAs(kPasswords, kNonVolatileBootOnly, record), EFI_SUCCESS);
    stored_ = ReadVariable(kPasswords).value_or(Bytes{});

    sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
    disk.Put(u"\\EFI\\BOOT\\BOOTX64.EFI", sim::MakeImage({.entry = [this](EFI_HANDLE) {
               ++loaderStarts_;
               return EFI_ABORTED;
             }}));
    // As the board's boot manager makes the options before the power-on flow.
    board::RefreshBootOptions(board::FindBootDevices());
    EXPECT_EQ(ScanBootOptions(), EFI_SUCCESS);
    EnterSetup();
  }

  static ItemNode* FindItem(const std::function<bool(const ControlRecord&)>& wanted) {
    ItemNode* found = nullptr;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* part = item.descriptor.As<ControlBinding>();
      if (!found && part && wanted(*part->control)) found = &item;
    });
    return found;
  }

  // The first row under "Boot Override", which starts the disk's loader; it returns to setup.
  void BootAndComeBack() {
    test::OpenPageInShell(FindSetupFormPage(kBootFormId));
    ItemNode* entry = FindItem([](const ControlRecord& control) {
      const SpecialCondition special = ConditionEqValue(control);
      return special && special.store->varStoreId == SPECIAL_KIND_BOOT_MENU &&
             special.store->attributes & SPECIAL_FLAG_ACTION && special.value == 0;
    });
    ASSERT_TRUE(entry);
    Post([entry] { ActivateControlPart(*entry, {}); });
    ASSERT_EQ(loaderStarts_, 1u) << "the loader did not start";
  }

  size_t loaderStarts_ = 0;
  Bytes stored_;
};

TEST_F(LockedPasswords, ChoosingAPasswordAfterABootSaysThatItChangesAfterARestart) {
  BootAndComeBack();
  ASSERT_TRUE(IsPasswordRecordLocked());
  const std::string notice = Narrow(LoadDriverString(STR_PASSWORDS_NEED_RESTART));
  const std::string newPassword = Narrow(LoadDriverString(STR_CREATE_NEW_PASSWORD));

  test::OpenPageInShell(FindSetupFormPage(kSecurityFormId));
  ItemNode* const securityPage = CurrentFormPage;
  for (const char16_t* prompt : {u"Administrator Password", u"User Password"}) {
    SCOPED_TRACE(Narrow(prompt));
    ItemNode* question = FindItem([prompt](const ControlRecord& control) {
      return control.kind == CONTROL_KIND_PASSWORD &&
             LoadHiiString(control.handle, GetControlPromptToken(control)) == prompt;
    });
    ASSERT_TRUE(question) << "the security page shows the question";
    EXPECT_TRUE(question->Element() && question->Element()->IsVisible() && question->Element()->IsEnabled());
    Post([question] { ActivateControlPart(*question, {}); });
    EXPECT_THAT(test::DisplayedTexts(), Contains(notice));
    EXPECT_THAT(test::DisplayedTexts(), Not(Contains(newPassword)));
    Press(u'\r');
    EXPECT_THAT(test::DisplayedTexts(), Not(Contains(notice))) << "Ok closes the notice";
    EXPECT_EQ(CurrentFormPage, securityPage);
  }

  // Both passwords are still set, in the values that setup shows and in storage.
  for (const ControlRecord* control : LiveControls()) {
    if (control->kind != CONTROL_KIND_PASSWORD || control->variable != SETUP_VAR_PASSWORDS) continue;
    EXPECT_NE(ReadPadded<char16_t>(GetControlBytes(*control)), 0);
  }
  EXPECT_EQ(ReadVariable(kPasswords), stored_);
}

// The quiet-boot choice lives in the locked record too. Changed after the boot, the save puts it back and names it,
// saves the rest, and the saves after it go through: the change does not fail every later save.
TEST_F(LockedPasswords, ASaveThatCannotKeepTheBootLogoNamesItAndPutsItBack) {
  BootAndComeBack();
  const ControlRecord* logo = nullptr;
  for (const ControlRecord* control : LiveControls()) {
    if (control->variable == SETUP_VAR_PASSWORDS && control->kind == CONTROL_KIND_ONE_OF) logo = control;
  }
  ASSERT_TRUE(logo) << "the board has no boot logo question";
  const ControlRecord* numLock = nullptr;
  for (const ControlRecord* control : LiveControls()) {
    if (control->kind == CONTROL_KIND_CHECKBOX &&
        LoadHiiString(control->handle, GetControlPromptToken(*control)) == u"Num Lock at Start")
      numLock = control;
  }
  ASSERT_TRUE(numLock) << "a setting of another record";
  const uint64_t numLockBefore = GetControlNumber(*numLock);
  Post([logo, numLock, numLockBefore] {
    EXPECT_EQ(SetControlNumber(*logo, static_cast<uint64_t>(QuietBoot::kTextScreen)), EFI_SUCCESS);
    EXPECT_EQ(SetControlNumber(*numLock, numLockBefore ^ 1), EFI_SUCCESS);
    ConfirmSaveChanges();
  });
  Press(u'\r');
  const std::string notice = Narrow(LoadDriverString(STR_SETTINGS_NEED_RESTART));
  EXPECT_THAT(test::DisplayedTexts(), Contains(AllOf(HasSubstr(notice), HasSubstr("Boot Logo"))));
  EXPECT_THAT(test::DisplayedTexts(), Not(Contains(kIncomplete)));
  Press(u'\r');
  EXPECT_EQ(ReadVariable(kPasswords), stored_);
  EXPECT_EQ(GetControlNumber(*logo), static_cast<uint64_t>(QuietBoot::kNativeResolutionLogo)) << "shown as stored";
  EXPECT_EQ(SetupVarRead(numLock->variable).at(IfrGetStorageOffset(*numLock)), numLockBefore ^ 1)
      << "the rest is saved";

  Press(SCAN_F10);
  Press(u'\r');
  EXPECT_THAT(test::DisplayedTexts(), Not(Contains(HasSubstr(notice))));
  EXPECT_THAT(test::DisplayedTexts(), Not(Contains(kIncomplete)));
  EXPECT_TRUE(GetApplication().IsExitRequested());
}

}  // namespace
