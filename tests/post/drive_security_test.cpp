#include <gmock/gmock.h>

#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "platform/base/variable.h"
#include "platform/uefi/ifr.h"
#include "post/security/hdd_security.h"
#include "post/setup/store_actions.h"
#include "tests/firmware/drive_security.h"
#include "tests/post/post_machine.h"

namespace {

using sim::SecureDrive;

constexpr VariableId kVariable{HddSecurityVariable::kName, HddSecurityVariable::kGuid};
constexpr size_t kMasterPasswordOffset = 82;

// The drive-security page as setup shows it, without its forms: the variable and its two password questions.
class DriveSecurity : public PostMachine {
 protected:
  DriveSecurity()
      : user_(Question(HddSecurityVariable::kUserPasswordOffset)), master_(Question(kMasterPasswordOffset)) {}

  void OpenPage(size_t drive) {
    StartDrivers();
    WriteVariableAs(kVariable, kVolatileBootOnly, HddSecurityVariable{});
    SetupVarCacheReload(SETUP_VAR_HDD_SECURITY);
    name_ = SaveHddSecurityVariable(drive);
    SelectHddSecurityDrive(drive);
  }

  static HddSecurityVariable Shown() {
    return ReadAt<HddSecurityVariable>(SetupVarCacheCopy(SETUP_VAR_HDD_SECURITY)).value();
  }

  ControlRecord Control(const EFI_IFR_PASSWORD& opcode) const {
    ControlRecord control;
    control.kind = CONTROL_KIND_PASSWORD;
    control.variable = SETUP_VAR_HDD_SECURITY;
    control.opcode = IfrOp(BytesOf(opcode));
    return control;
  }
  ControlRecord User() const { return Control(user_); }
  ControlRecord Master() const { return Control(master_); }

  static EFI_IFR_PASSWORD Question(uint16_t offset) {
    EFI_IFR_PASSWORD opcode{};
    opcode.Header = {EFI_IFR_PASSWORD_OP, sizeof opcode};
    opcode.Question.VarStoreInfo = offset;
    opcode.MaxSize = 32;
    return opcode;
  }

  EFI_IFR_PASSWORD user_;
  EFI_IFR_PASSWORD master_;
  uint16_t name_ = 0;
};

TEST_F(DriveSecurity, ThePageShowsTheDriveAndChecksAndChangesItsPassword) {
  SecureDrive& drive = SecureDrive::Attach({.port = 3});
  drive.Protect("ABC", "MASTER");
  OpenPage(0);

  EXPECT_EQ(FindHiiString(DriverHiiHandle, name_), u"P3:SIM SATA SSD 512GB");
  const HddSecurityVariable shown = Shown();
  EXPECT_EQ(shown.supported, 1);
  EXPECT_EQ(shown.enabled, 1);
  EXPECT_EQ(shown.locked, 0);
  EXPECT_EQ(shown.masterAllowed, 1);
  EXPECT_EQ(ReadAt<HddSecurityVariable>(*ReadVariable(kVariable))->enabled, 1);

  EXPECT_EQ(ApplyHddPasswordControl(User(), std::nullopt), EFI_SUCCESS);
  EXPECT_EQ(ApplyHddPasswordControl(User(), u"wrong"), EFI_UNSUPPORTED);
  EXPECT_EQ(ApplyHddPasswordControl(User(), u"abc"), EFI_SUCCESS);
  EXPECT_EQ(ApplyHddPasswordControl(Master(), u"master"), EFI_SUCCESS);

  ASSERT_EQ(SetHddPasswordControl(User(), u"New Secret"), EFI_SUCCESS);
  EXPECT_EQ(drive.UserPassword(), SecureDrive::AsSent("NEW SECRET"));
  // An empty text removes the password, with the one that the drive accepted last.
  ASSERT_EQ(ApplyHddPasswordControl(User(), u"new secret"), EFI_SUCCESS);
  ASSERT_EQ(SetHddPasswordControl(User(), u""), EFI_SUCCESS);
  EXPECT_FALSE(drive.Enabled());
}

TEST_F(DriveSecurity, ARefusedPasswordIsAnErrorAndOtherQuestionsAreNotTheDrives) {
  SecureDrive& drive = SecureDrive::Attach({.masterAllowed = false, .frozen = true});
  drive.Protect("ABC");
  OpenPage(0);

  EXPECT_EQ(Shown().frozen, 1);
  const EFI_STATUS refused = SetHddPasswordControl(User(), u"other");
  EXPECT_TRUE(EFI_ERROR(refused));
  EXPECT_NE(refused, EFI_UNSUPPORTED);
  EXPECT_EQ(drive.UserPassword(), SecureDrive::AsSent("ABC"));
  // Without the master password allowed, its question is none of the drive's.
  EXPECT_EQ(ApplyHddPasswordControl(Master(), std::nullopt), EFI_UNSUPPORTED);

  ControlRecord setupPassword = User();
  setupPassword.variable = SETUP_VAR_PASSWORDS;
  EXPECT_EQ(SetHddPasswordControl(setupPassword, u"other"), EFI_UNSUPPORTED);
  EXPECT_EQ(ApplyHddPasswordControl(setupPassword, u"abc"), EFI_UNSUPPORTED);
}

TEST_F(DriveSecurity, ADriveThatGoesLeavesTheOthersRecordAsItWasAndTheDriverFindsIt) {
  StartDrivers();
  SecureDrive& first = SecureDrive::Attach({.port = 0});
  SecureDrive& second = SecureDrive::Attach({.port = 1});
  second.Protect("XYZ");
  ASSERT_EQ(BuildHddSecurityDriveList(), 2);
  ASSERT_EQ(VerifyHddPassword(u"xyz", *GetHddSecurityDrive(1), true), EFI_SUCCESS);
  const HddSecurityDriveRecord before = *GetHddSecurityDrive(1);

  first.Detach();
  ASSERT_EQ(BuildHddSecurityDriveList(), 1);
  const HddSecurityDriveRecord* kept = GetHddSecurityDrive(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::memcmp(kept, &before, sizeof before), 0);
  EXPECT_EQ(second.Protocol().Drives, kept);
  EXPECT_EQ(*second.Protocol().DriveCount, 1);
}

TEST_F(DriveSecurity, AModelNameLosesOnlyItsTrailingBlanks) {
  StartDrivers();
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"SHORT  ", u"SHORT"},
      {u"A 40 CHARACTER MODEL NAME  WITH BLANKS  ", u"A 40 CHARACTER MODEL NAME  WITH BLANKS"},
      {u"A NAME LONGER THAN ANY ATA MODEL NUMBER CAN BE", u"A NAME LONGER THAN ANY ATA MODEL NUMBER"},
  };
  for (const auto& [model, expected] : cases) {
    for (const HDD_BUS_INTERFACE_TYPE bus : {HDD_BUS_IDE, HDD_BUS_AHCI, HDD_BUS_NVME}) {
      const SecureDrive& drive = SecureDrive::Attach({.model = model, .bus = bus});
      EXPECT_EQ(GetHddDriveName(drive.Protocol()), expected);
    }
  }
}

}  // namespace
