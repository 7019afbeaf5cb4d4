// The passwords against what boots: a loader that tries to erase or replace the password record is refused, whether
// the firmware's variable policy still takes a rule or setup has to guard the record itself.

#include <gtest/gtest.h>

#include "platform/base/event.h"
#include "platform/base/variable.h"
#include "post/security/password_lock.h"
#include "post/security/passwords.h"
#include "tests/firmware/images.h"
#include "tests/firmware/variables.h"
#include "tests/post/post_machine.h"

namespace {

constexpr VariableId kPasswords{SetupPasswordRecord::kName, SetupPasswordRecord::kGuid};
constexpr VariableId kLoaderOwn{u"LoaderSetting", "0B6D8C2A-1E4F-4A7B-9C3D-5E6F7A8B9C0D"_guid};

struct Attempts {
  EFI_STATUS overwrite = EFI_SUCCESS;
  EFI_STATUS erase = EFI_SUCCESS;
  EFI_STATUS recreate = EFI_SUCCESS;
  EFI_STATUS own = EFI_NOT_STARTED;
};

class RecordLock : public PostMachine, public testing::WithParamInterface<bool> {
 protected:
  RecordLock() {
    sim::Variables().policyTakesRules = GetParam();
    StorePasswords(u"Pass1", u"Admin");
    stored_ = *ReadVariable(kPasswords);
    sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
    disk.Put(u"\\EFI\\BOOT\\BOOTX64.EFI", sim::MakeImage({.entry = [this](EFI_HANDLE) {
               const Bytes zeros(stored_.size());
               attempts_.overwrite = WriteVariable(kPasswords, kNonVolatileRuntime, zeros);
               attempts_.erase = DeleteVariable(kPasswords);
               attempts_.recreate = WriteVariable(kPasswords, kNonVolatileBootOnly, zeros);
               attempts_.own = WriteVariableAs(kLoaderOwn, kNonVolatileBootOnly, uint8_t{1});
               sim::StopProcessor();
               return EFI_SUCCESS;
             }}));
  }

  Bytes stored_;
  Attempts attempts_;
};

TEST_P(RecordLock, ALoaderStartedAfterTheUsersLoginCannotEraseOrReplaceThePasswords) {
  const auto originalSetVariable = gRT->SetVariable;
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password"));
  Type(u"pass1\r");
  ASSERT_TRUE(sim::RunUntilStopped());

  EXPECT_EQ(attempts_.overwrite, EFI_WRITE_PROTECTED);
  EXPECT_EQ(attempts_.erase, EFI_WRITE_PROTECTED);
  EXPECT_EQ(attempts_.recreate, EFI_WRITE_PROTECTED);
  EXPECT_EQ(attempts_.own, EFI_SUCCESS);
  EXPECT_EQ(ReadVariable(kPasswords), stored_);
  EXPECT_EQ(GetInstalledPasswords().user && GetInstalledPasswords().administrator, true);

  if (GetParam()) {
    EXPECT_EQ(PasswordRecordLock, PasswordLock::kFirmwarePolicy);
    ASSERT_EQ(sim::Variables().lockRules.size(), 1u);
    EXPECT_EQ(sim::Variables().lockRules[0].name, SetupPasswordRecord::kName);
  } else {
    EXPECT_EQ(PasswordRecordLock, PasswordLock::kSetupGuard);
    EXPECT_TRUE(sim::Variables().lockRules.empty());
  }

  // The guard leaves with boot services, as its code goes with them, and leaves the table whole.
  ASSERT_EQ(SignalEventGroup(EFI_EVENT_GROUP_EXIT_BOOT_SERVICES), EFI_SUCCESS);
  EXPECT_EQ(gRT->SetVariable, originalSetVariable);
  uint32_t crc = 0;
  const uint32_t kept = std::exchange(gRT->Hdr.CRC32, 0);
  gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &crc);
  EXPECT_EQ(crc, kept);
}

INSTANTIATE_TEST_SUITE_P(Firmware, RecordLock, testing::Bool(),
                         [](const auto& info) { return info.param ? "TakesRules" : "TakesNoMoreRules"; });

}  // namespace
