// The text-mode password question once the password record is locked for the rest of the power-on: choosing it says
// that a change needs a restart, asks for no password, and leaves the stored one as it is.
#include <gmock/gmock.h>

#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "platform/base/variable.h"
#include "post/security/password_encoding.h"
#include "post/security/password_lock.h"
#include "post/security/passwords.h"
#include "tests/textui/text_setup_fixture.h"

namespace {

constexpr VariableId kPasswords{SetupPasswordRecord::kName, SetupPasswordRecord::kGuid};

class LockedPasswordControl : public TextSetupFixture {
 protected:
  LockedPasswordControl()
      : TextSetupFixture({{80, 25}, {0, 0}, {100, 31}}, [] {
          SetupPasswordRecord record{.quietBoot = QuietBoot::kTextScreen};
          std::ranges::copy(EncodePasswordCopy(u"Admin", sizeof record.administrator), record.administrator.begin());
          EXPECT_EQ(WriteVariableAs(kPasswords, kNonVolatileBootOnly, record), EFI_SUCCESS);
          // As after the administrator's login at power-on.
          SetSystemAccessLevel(AccessLevel::kAdministrator);
        }) {}
};

TEST_F(LockedPasswordControl, SaysThatAChangeNeedsARestart) {
  LockPasswordRecord();
  ASSERT_TRUE(IsPasswordRecordLocked());
  const ControlRecord* question = FindQuestion(u"Administrator Password");
  ASSERT_TRUE(question);
  Start(FormOf(*question));
  ASSERT_TRUE(FocusQuestion(*question)) << Dump();
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"WARNING")) << Dump();
  EXPECT_TRUE(Screen().Shows(u"A program has been started since")) << Dump();
  EXPECT_FALSE(Screen().Shows(u"Enter Current Password")) << Dump();
  Press(u'\r');
  EXPECT_FALSE(Screen().Shows(u"A program has been started since")) << Dump();
  EXPECT_TRUE(Screen().Shows(u"Administrator Password")) << Dump();
  EXPECT_NE(ReadPadded<char16_t>(GetControlBytes(*question)), 0) << "the password is still set";
}

}  // namespace
