#include <gmock/gmock.h>

#include "gui/pages/setup_start.h"
#include "post/security/hdd_security.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/drive_security.h"
#include "tests/firmware/keyboard.h"
#include "tests/post/post_machine.h"

namespace {

using sim::SecureDrive;

class DrivePassword : public PostMachine {
 protected:
  static std::vector<std::string> Sent(const SecureDrive& drive) {
    std::vector<std::string> texts;
    for (const SecureDrive::Attempt& attempt : drive.unlocks) {
      texts.push_back((attempt.master ? "master:" : "user:") +
                      std::string(reinterpret_cast<const char*>(attempt.password.data())));
    }
    return texts;
  }

  // A boot disk, and a drive locked with "ABC" whose prompt is on the screen.
  SecureDrive& PowerOnWithLockedDrive() {
    AttachBootDisk();
    SecureDrive& drive = SecureDrive::Attach();
    drive.Lock("ABC");
    sim::DriveSecurityReady();
    PowerOn();
    EXPECT_TRUE(WaitForScreen(u"Enter User password:")) << sim::Console().Dump();
    return drive;
  }
};

TEST_F(DrivePassword, ALockedDriveIsUnlockedAtPowerOnWithTheTextInUpperCase) {
  SecureDrive& drive = PowerOnWithLockedDrive();
  EXPECT_TRUE(sim::Console().Shows(u"Press ESC To Enter Master Password"));
  EXPECT_TRUE(sim::Console().Shows(u"P0:SIM SATA SSD 512GB")) << sim::Console().Dump();
  Type(u"abc\r");

  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_FALSE(drive.Locked());
  ASSERT_EQ(drive.unlocks.size(), 1u);
  EXPECT_EQ(drive.unlocks[0].master, kHddUserPassword);
  EXPECT_EQ(drive.unlocks[0].password, SecureDrive::AsSent("ABC"));
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(drive.preBoots, 1u);
  EXPECT_EQ(StatusCodeCount(kStatusCodeDriveLocked), 0u);
}

// The whole road of a drive password: the drive is unlocked at power-on, then setup's dialog changes its password,
// which it first checks the current one against the drive.
TEST_F(DrivePassword, UnlockedAtPowerOnAndChangedInSetup) {
  AttachScreen();
  SecureDrive& drive = PowerOnWithLockedDrive();
  Type(u"abc\r");
  ASSERT_FALSE(drive.Locked());

  Press(SCAN_DELETE);
  ASSERT_TRUE(sim::RunUntil([] { return sim::Stopped() || PagesBuilt; }));
  // Pages slide in.
  const auto settle = [] { sim::Run(std::chrono::milliseconds(200)); };
  // The advanced layout, Main > Security, the drive's row under the two setup passwords, and on its page the user
  // password above the master's.
  Press(SCAN_F7);
  settle();
  Press(SCAN_END);
  Type(u"\r");
  settle();
  for (int row = 0; row < 3; ++row) Press(SCAN_DOWN);
  Type(u"\r");
  settle();
  Press(SCAN_END);
  Press(SCAN_UP);
  Type(u"\r");
  settle();
  // A wrong current password changes nothing.
  Type(u"abd\rsecret\rsecret\r\r");
  settle();
  EXPECT_EQ(drive.UserPassword(), SecureDrive::AsSent("ABC"));
  Type(u"\r");
  settle();
  Type(u"abc\rsecret\rsecret\r\r");
  settle();
  EXPECT_EQ(drive.UserPassword(), SecureDrive::AsSent("SECRET"));
  EXPECT_FALSE(drive.Locked());
}

TEST_F(DrivePassword, ThreeWrongUserAndTwoWrongMasterPasswordsLeaveTheDriveLockedAndBootOn) {
  AttachBootDisk();
  SecureDrive& drive = SecureDrive::Attach();
  drive.Lock("ABC", "MASTER");
  sim::DriveSecurityReady();
  PowerOn();

  for (const char16_t* wrong : {u"one", u"two", u"three"}) {
    ASSERT_TRUE(WaitForScreen(u"Enter User password:")) << sim::Console().Dump();
    Type(wrong);
    Type(u"\r");
    ASSERT_TRUE(WaitForScreen(u"Invalid Password")) << sim::Console().Dump();
    Type(u"\r");
  }
  ASSERT_TRUE(WaitForScreen(u"Enter Master password:")) << sim::Console().Dump();
  EXPECT_FALSE(sim::Console().Shows(u"Press ESC To Enter Master Password"));
  Type(u"four\r");
  ASSERT_TRUE(WaitForScreen(u"Invalid Password")) << sim::Console().Dump();
  Type(u"\r");
  ASSERT_TRUE(WaitForScreen(u"Enter Master password:"));
  Type(u"five\r");
  ASSERT_TRUE(WaitForScreen(u"Invalid Password. HDD is Locked")) << sim::Console().Dump();
  Type(u"\r");

  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(StatusCodeCount(kStatusCodeDriveLocked), 1u);
  EXPECT_TRUE(drive.Locked());
  EXPECT_THAT(Sent(drive), testing::ElementsAre("user:ONE", "user:TWO", "user:THREE", "master:FOUR", "master:FIVE"));
  EXPECT_EQ(loaderStarts_, 1u);
}

TEST_F(DrivePassword, EscapeGoesToTheMasterPromptOnlyWhenTheDriveAllowsIt) {
  AttachBootDisk();
  SecureDrive& allowing = SecureDrive::Attach({.port = 1});
  allowing.Lock("ABC", "MASTER");
  SecureDrive& refusing = SecureDrive::Attach({.port = 2, .masterAllowed = false});
  refusing.Lock("XYZ");
  sim::DriveSecurityReady();
  PowerOn();

  ASSERT_TRUE(WaitForScreen(u"P1:SIM SATA SSD 512GB")) << sim::Console().Dump();
  ASSERT_TRUE(WaitForScreen(u"Enter User password:"));
  Press(SCAN_ESC);
  ASSERT_TRUE(WaitForScreen(u"Enter Master password:")) << sim::Console().Dump();
  Type(u"master\r");

  // The second drive ends silently at Esc.
  ASSERT_TRUE(WaitForScreen(u"P2:SIM SATA SSD 512GB")) << sim::Console().Dump();
  ASSERT_TRUE(WaitForScreen(u"Enter User password:"));
  Press(SCAN_ESC);

  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_FALSE(allowing.Locked());
  EXPECT_TRUE(refusing.Locked());
  EXPECT_THAT(Sent(allowing), testing::ElementsAre("master:MASTER"));
  EXPECT_TRUE(refusing.unlocks.empty());
  EXPECT_EQ(StatusCodeCount(kStatusCodeDriveLocked), 0u);
  EXPECT_EQ(loaderStarts_, 1u);
}

TEST_F(DrivePassword, ADriveThatTakesNoMoreAttemptsAsksForAPowerCycle) {
  AttachBootDisk();
  SecureDrive& drive = SecureDrive::Attach();
  drive.Lock("ABC", "MASTER");
  drive.CountFailures(5);
  sim::DriveSecurityReady();
  PowerOn();

  ASSERT_TRUE(WaitForScreen(u"Power-off the system and then power it on to unlock the drive")) << sim::Console().Dump();
  Type(u"\r");
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_TRUE(drive.unlocks.empty());
  EXPECT_TRUE(drive.Locked());
  EXPECT_EQ(StatusCodeCount(kStatusCodeDriveLocked), 0u);
  EXPECT_EQ(loaderStarts_, 1u);
}

}  // namespace
