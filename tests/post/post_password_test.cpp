// The password prompt of the power-on screen: its box, the echo, the levels that the passwords give, and the halt.

#include <gmock/gmock.h>

#include "platform/base/variable.h"
#include "platform/protocols/post_signals.h"
#include "post/security/password_encoding.h"
#include "post/security/passwords.h"
#include "tests/firmware/keyboard.h"
#include "tests/post/post_machine.h"

namespace {

constexpr VariableId kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};

class PostPassword : public PostMachine {
 protected:
  PostPassword() {
    sim::Console().Install({{100, 31}});
    AttachBootDisk();
  }

  static void StorePasswords(std::u16string_view user, std::u16string_view administrator) {
    SetupPasswordRecord record{.quietBoot = QuietBoot::kTextScreen};
    const auto field = [](std::u16string_view text, auto& stored) {
      if (!text.empty()) std::ranges::copy(EncodePasswordCopy(text, stored.size()), stored.begin());
    };
    field(user, record.user);
    field(administrator, record.administrator);
    ASSERT_EQ(WriteVariableAs({SetupPasswordRecord::kName, SetupPasswordRecord::kGuid}, kNonVolatileRuntime, record),
              EFI_SUCCESS);
  }
};

TEST_F(PostPassword, TheBoxEchoesAsterisksUpToTheFieldAndTheUsersPasswordInOtherCaseBoots) {
  StorePasswords(u"Pass1", u"");
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password")) << sim::Console().Dump();
  // A 24 by 5 box at (37,13), with its title in the top edge and the field two rows down.
  EXPECT_EQ(sim::Console().Find(u"Enter Password")->row, 13u) << sim::Console().Dump();
  EXPECT_EQ(sim::Console().At(37, 13).attribute, 0x1F);
  EXPECT_EQ(sim::Console().At(39, 15).attribute, 0x71);
  Type(u"abcdefghijklmnopqrstu");
  EXPECT_EQ(sim::Console().Row(15).substr(39, 21), std::u16string(20, u'*') + u' ');
  Type(std::u16string(21, u'\b'));
  Type(u"pASS1\r");
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  // Without an administrator's password, the user's gives every right.
  EXPECT_EQ(ReadVariableAs<uint8_t>(kSystemAccess), 0);
}

TEST_F(PostPassword, EscCostsNoAttemptAndThreeWrongOnesHalt) {
  StorePasswords(u"Pass1", u"Admin");
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password"));
  Press(SCAN_ESC);
  for (int attempt = 0; attempt < 3; ++attempt) {
    Type(u"wrong\r");
    if (attempt < 2) Type(u"\r");  // past "Invalid Password"
  }
  EXPECT_TRUE(WaitForScreen(u"Invalid Password"));
  sim::Run(std::chrono::seconds(5));
  EXPECT_EQ(loaderStarts_, 0u);
  EXPECT_EQ(StatusCodeCount(0x03050001), 1u);
  Type(u"admin\r");
  EXPECT_EQ(loaderStarts_, 0u);
}

class PostPasswordLevels : public PostPassword,
                           public testing::WithParamInterface<std::pair<const char16_t*, uint8_t>> {};

// Beside an administrator's password the user's gives the user level, which the forms read as 1.
TEST_P(PostPasswordLevels, EachPasswordGivesItsLevel) {
  StorePasswords(u"Pass1", u"Admin");
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password"));
  Type(GetParam().first);
  Type(u"\r");
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(ReadVariableAs<uint8_t>(kSystemAccess), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Both, PostPasswordLevels,
                         testing::Values(std::pair{u"pASS1", uint8_t{1}}, std::pair{u"admin", uint8_t{0}}));

}  // namespace
