// The password prompt of the power-on screen: its box, the echo, the levels that the passwords give, and the halt; and
// the ways into setup, the boot menu and the flash utility that the passwords close.

#include <gmock/gmock.h>

#include "engine/browser/browser.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/post_signals.h"
#include "post/security/password_encoding.h"
#include "post/security/passwords.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/keyboard.h"
#include "tests/post/post_machine.h"
#include "update/flash/flash_utility.h"

namespace {

constexpr VariableId kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};
constexpr VariableId kBootFlow{kBootFlowName, kBootFlowGuid};
constexpr VariableId kEnterLumoUpdate{kEnterLumoUpdateName, kEnterLumoUpdateGuid};
constexpr uint32_t kSetupEnteredCode = 0x03050007;

class PostPassword : public PostMachine {
 protected:
  PostPassword() {
    sim::Console().Install({{100, 31}});
    AttachBootDisk();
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

// Beside an administrator's password the user's gives the user level, which the forms read as 1; also over a value
// that an operating system left.
TEST_P(PostPasswordLevels, EachPasswordGivesItsLevel) {
  StorePasswords(u"Pass1", u"Admin");
  ASSERT_EQ(WriteVariableAs(kSystemAccess, kNonVolatileRuntime, uint8_t{GetParam().second == 0}), EFI_SUCCESS);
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

// A way into setup or the flash utility: a key pressed once the wait has begun, or what an operating system wrote
// before power-on, in variables with runtime access.
struct WayIn {
  const char* name;
  EFI_SCAN_CODE key = SCAN_NULL;
  char16_t character = 0;
  std::function<void()> written = [] {};
};

void PrintTo(const WayIn& way, std::ostream* out) { *out << way.name; }

std::vector<WayIn> WaysIn() {
  const auto written = [](VariableId id, auto value) {
    return [id, value] { ASSERT_EQ(WriteVariableAs(id, kNonVolatileRuntime, value), EFI_SUCCESS); };
  };
  return {
      {"Delete", SCAN_DELETE},
      {"F2", SCAN_F2},
      {"Dot", SCAN_NULL, u'.'},
      {"F8", SCAN_F8},
      {.name = "StayInSetupFlow", .written = written(kBootFlow, BootFlowCode::kStayInSetup)},
      {.name = "UpdateFlow", .written = written(kBootFlow, BootFlowCode::kUpdate)},
      {.name = "EnterLumoUpdate", .written = written(kEnterLumoUpdate, uint8_t{1})},
      {.name = "OsIndications",
       .written = written({u"OsIndications", EFI_GLOBAL_VARIABLE}, uint64_t{EFI_OS_INDICATIONS_BOOT_TO_FW_UI})},
  };
}

class UserLogin : public PostPassword, public testing::WithParamInterface<WayIn> {
 protected:
  // The requests for the firmware that are there with runtime access, so that an operating system may have written
  // them.
  static std::vector<std::string> PlantedRequests() {
    std::vector<std::string> planted;
    for (const VariableId& id : {kBootFlow, kEnterLumoUpdate}) {
      uint32_t attributes = 0;
      if (ReadVariable(id, &attributes) && attributes & EFI_VARIABLE_RUNTIME_ACCESS) planted.push_back(Narrow(id.name));
    }
    return planted;
  }
};

// With both passwords the user's login starts the computer and nothing else: no key, and no request that an operating
// system left, takes it into setup, the boot menu or the flash utility.
TEST_P(UserLogin, StartsTheComputerAndOpensNothingElse) {
  StorePasswords(u"Pass1", u"Admin");
  GetParam().written();
  const std::vector<std::string> planted = PlantedRequests();
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password"));
  Type(u"pass1\r");
  if (GetParam().key != SCAN_NULL) Press(GetParam().key);
  if (GetParam().character != 0) Type(std::u16string(1, GetParam().character));
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(StatusCodeCount(kSetupEnteredCode), 0u);
  // A request that the firmware did not write is ignored, but it is another's, and stays where it was.
  EXPECT_EQ(PlantedRequests(), planted);
}

INSTANTIATE_TEST_SUITE_P(Every, UserLogin, testing::ValuesIn(WaysIn()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a user's password nothing is asked at power-on. Then every way into setup asks for the administrator's, and
// three wrong ones halt.
TEST_F(PostPassword, SetupAsksForTheAdministratorsPassword) {
  AttachScreen();
  StorePasswords(u"", u"Admin");
  PowerOn();
  Press(SCAN_DELETE);
  ASSERT_TRUE(WaitForScreen(u"Enter Password")) << sim::Console().Dump();
  for (int attempt = 0; attempt < 3; ++attempt) {
    Type(u"pass1\r");
    if (attempt < 2) Type(u"\r");
  }
  sim::Run(std::chrono::seconds(5));
  EXPECT_FALSE(sim::Stopped());
  EXPECT_EQ(loaderStarts_, 0u);
  EXPECT_EQ(StatusCodeCount(kSetupEnteredCode), 0u);
  EXPECT_EQ(SystemAccessLevel, AccessLevel::kNone);
}

// The boot modes that open the flash utility in the place of setup. It asks for no password of its own, and opens at
// the user level too: what it writes must carry the board's signature, and a recovery may be the only way to a working
// firmware.
class FlashBoot : public PostPassword, public testing::WithParamInterface<EFI_BOOT_MODE> {
 protected:
  FlashBoot() {
    AttachScreen();
    sim::SetBootMode(GetParam());
    // Its notice that a flash-update boot brought no image is taken as read.
    GetLumoFlashPrompts().tell = [](std::u16string_view, std::u16string_view) {};
  }

  // The utility clears the request to open it after a reboot whenever it starts.
  static bool FlashUtilityStarted() {
    return sim::RunUntil([] { return sim::Stopped() || ReadVariable(kEnterLumoUpdate).has_value(); }) &&
           ReadVariable(kEnterLumoUpdate).has_value();
  }
};

// Whatever brings the graphical setup up at that level: SendForm and the setup keys no longer do.
TEST_P(FlashBoot, OpensAtTheUserLevel) {
  StorePasswords(u"Pass1", u"Admin");
  StartDrivers();
  SetSystemAccessLevel(AccessLevel::kUser);
  sim::Start([] { RunSetup(); });
  EXPECT_TRUE(FlashUtilityStarted());
  EXPECT_FALSE(sim::Console().Shows(u"Enter Password")) << sim::Console().Dump();
  EXPECT_EQ(SystemAccessLevel, AccessLevel::kUser);
}

INSTANTIATE_TEST_SUITE_P(Modes, FlashBoot, testing::Values(BOOT_ON_FLASH_UPDATE, BOOT_IN_RECOVERY_MODE));

}  // namespace
