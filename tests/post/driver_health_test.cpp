#include <gmock/gmock.h>

#include "platform/base/device_path.h"
#include "platform/base/variable.h"
#include "post/policies/driver_health.h"
#include "tests/firmware/driver_health.h"
#include "tests/firmware/images.h"
#include "tests/post/post_machine.h"

namespace {

using sim::HealthReporter;

constexpr VariableId kControllerCount{u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid};

class DriverHealth : public PostMachine {};

TEST_F(DriverHealth, ADeviceThatNeedsRepairIsRepairedBeforeItBoots) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  // Until the repair, the disk has nothing to boot.
  const auto repair = [&] {
    disk.Put(u"\\EFI\\BOOT\\BOOTX64.EFI", sim::MakeImage({.entry = [this](EFI_HANDLE) {
               ++loaderStarts_;
               sim::StopProcessor();
               return EFI_SUCCESS;
             }}));
  };
  HealthReporter::Device& device =
      driver.Manage(disk.Handle(), EfiDriverHealthStatusRepairRequired, u"SIM Disk", repair);

  EXPECT_EQ(GetDriverHealthDriverText(0), u"SIM Storage Driver     Repair Required");
  EXPECT_EQ(GetDriverHealthDriverText(1), std::nullopt);
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);
  EXPECT_EQ(ReadVariableAs<uint64_t>(kControllerCount), 1u);
  EXPECT_EQ(GetDriverHealthControllerText(0), u"SIM Disk     Repair Required");
  EXPECT_EQ(GetDriverHealthControllerText(1), std::nullopt);

  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(device.repairs, 1u);
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(GetDriverHealthDriverText(0), u"SIM Storage Driver     Healthy");
  // Names come in the first language the driver lists.
  EXPECT_THAT(driver.languagesAsked, testing::Each(std::string("en-US")));
}

TEST_F(DriverHealth, AHealthyDeviceIsNotRepairedAndADeviceOfNoSuchDriverIsLeftAlone) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  sim::Disk& other = sim::Disk::Attach(sim::SataPath(1));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver", "fr-FR;en-US");
  HealthReporter::Device& device = driver.Manage(disk.Handle(), EfiDriverHealthStatusHealthy, u"SIM Disk");
  StartDrivers();

  EXPECT_EQ(RepairBootDeviceDriverHealth(AsDevicePath(disk.Path())), EFI_SUCCESS);
  EXPECT_EQ(device.repairs, 0u);
  EXPECT_EQ(RepairBootDeviceDriverHealth(AsDevicePath(other.Path())), EFI_UNSUPPORTED);
  EXPECT_EQ(GetDriverHealthDriverText(0), u"SIM Storage Driver     Healthy");
  EXPECT_THAT(driver.languagesAsked, testing::Each(std::string("fr-FR")));
}

TEST_F(DriverHealth, AStatusBeyondTheStandardsShowsTheNameAlone) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  driver.Manage(disk.Handle(), static_cast<EFI_DRIVER_HEALTH_STATUS>(9), u"SIM Disk");

  EXPECT_EQ(GetDriverHealthDriverText(0), u"SIM Storage Driver");
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);
  EXPECT_EQ(GetDriverHealthControllerText(0), u"SIM Disk");
}

}  // namespace
