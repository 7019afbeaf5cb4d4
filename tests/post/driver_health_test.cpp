#include <gmock/gmock.h>

#include "engine/strings/hii_strings.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/variable.h"
#include "post/policies/driver_health.h"
#include "tests/firmware/driver_health.h"
#include "tests/firmware/images.h"
#include "tests/post/post_machine.h"
#include "textui/app/text_application.h"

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

TEST_F(DriverHealth, DriversThatOpenEachOthersProtocolsDoNotMakeTheSearchLoop) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  static constexpr EFI_GUID kToken = "0E5C2A71-3B84-4F69-9D02-7A1E6C8B5F34"_guid;
  static int token;
  EFI_HANDLE other = nullptr;
  gBS->InstallProtocolInterface(&other, &kToken, EFI_NATIVE_INTERFACE, &token);
  EFI_HANDLE driverHandle = driver.Handle();
  gBS->InstallProtocolInterface(&driverHandle, &kToken, EFI_NATIVE_INTERFACE, &token);
  void* interface = nullptr;
  ASSERT_EQ(
      gBS->OpenProtocol(driver.Handle(), &kToken, &interface, other, driver.Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
      EFI_SUCCESS);
  ASSERT_EQ(gBS->OpenProtocol(other, &kToken, &interface, driver.Handle(), other, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_SUCCESS);
  StartDrivers();

  EXPECT_EQ(RepairBootDeviceDriverHealth(AsDevicePath(disk.Path())), EFI_UNSUPPORTED);
}

// Many agents that each open a protocol on every other one: the search looks at each handle once, where following
// every way through them would take longer than the power-on has.
TEST_F(DriverHealth, AWideWebOfOpensIsSearchedInFewSteps) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  // One protocol on every handle for each agent, since only one driver opens a protocol of a controller.
  constexpr size_t kHandles = 13;
  static std::array<EFI_GUID, kHandles> tokens;
  static int token;
  for (size_t i = 0; i < kHandles; ++i) {
    tokens[i] = "0E5C2A71-3B84-4F69-9D02-7A1E6C8B5F34"_guid;
    tokens[i].Data1 += static_cast<uint32_t>(i);
  }
  std::vector<EFI_HANDLE> web(kHandles);
  web[0] = driver.Handle();
  for (EFI_HANDLE& handle : web) {
    for (const EFI_GUID& guid : tokens) gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, &token);
  }
  for (const EFI_HANDLE on : web) {
    for (size_t agent = 0; agent < kHandles; ++agent) {
      void* interface = nullptr;
      if (web[agent] == on) continue;
      ASSERT_EQ(gBS->OpenProtocol(on, &tokens[agent], &interface, web[agent], on, EFI_OPEN_PROTOCOL_BY_DRIVER),
                EFI_SUCCESS);
    }
  }
  StartDrivers();

  // Counts the lists of opens asked for; past a bound it answers no more, so that a walk without one ends too.
  static size_t asked = 0;
  static decltype(gBS->OpenProtocolInformation) original = gBS->OpenProtocolInformation;
  gBS->OpenProtocolInformation = [](EFI_HANDLE handle, const EFI_GUID* protocol,
                                    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count) {
    if (++asked > 100'000) return EFI_NOT_FOUND;
    return original(handle, protocol, entries, count);
  };
  const EFI_STATUS status = RepairBootDeviceDriverHealth(AsDevicePath(disk.Path()));
  gBS->OpenProtocolInformation = original;
  EXPECT_EQ(status, EFI_UNSUPPORTED);
  EXPECT_LT(asked, 1000u);
}

TEST_F(DriverHealth, AHealthyDeviceShowsAtMostFifteenOfItsDriversMessages) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  HealthReporter::Device& device = driver.Manage(disk.Handle(), EfiDriverHealthStatusHealthy, u"SIM Disk");
  StartDrivers();
  for (int number = 1; number <= 16; ++number) {
    const uint16_t token = NewHiiStringAllLanguages(DriverHiiHandle, Format(u"Note %d of the driver", number));
    device.messages.push_back({DriverHiiHandle, token, 0});
  }
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);

  sim::Start([] { RepairDriverHealthController(ControlRecord{}, 0); });
  ASSERT_TRUE(WaitForScreen(u"Note 15 of the driver")) << sim::Console().Dump();
  EXPECT_TRUE(sim::Console().Shows(u"Note 1 of the driver"));
  EXPECT_FALSE(sim::Console().Shows(u"Note 16 of the driver"));
  Type(u"\r");
  ASSERT_TRUE(sim::RunUntilStopped());
}

class DriverHealthConfiguring : public DriverHealth, public testing::WithParamInterface<EFI_DRIVER_HEALTH_STATUS> {};

// Also when the device was listed in another state and its driver asks for configuration when it is acted on.
TEST_P(DriverHealthConfiguring, ADeviceThatNeedsConfiguringLeadsToItsDriversForm) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  HealthReporter::Device& device = driver.Manage(disk.Handle(), GetParam(), u"SIM Disk");
  StartDrivers();
  static int formsOfTheDriver;
  device.form = &formsOfTheDriver;
  // The driver's form, as the browser found it among the added form sets, and the entry that leads to it.
  PageRecord& entryPage = PageList.emplace_back();
  entryPage.number = static_cast<uint16_t>(PageList.size() - 1);
  ControlRecord entry;
  entry.page = entryPage.number;
  entry.favouriteKeyA = 7;
  entryPage.controls.push_back(&entry);
  PageRecord& form = PageList.emplace_back();
  form.handle = &formsOfTheDriver;
  form.number = static_cast<uint16_t>(PageList.size() - 1);
  form.flags = PAGE_FLAG_ADDED;
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);
  device.status = EfiDriverHealthStatusConfigurationRequired;
  // A text-mode setup shows the entry's page, and has a page for the form as it was before.
  TextApplication application;
  application.pages.resize(PageList.size());
  application.pages[form.number] = std::make_unique<TextPage>();
  ASSERT_EQ(application.pages[form.number]->Initialize(form), EFI_SUCCESS);
  application.currentPage = entryPage.number;
  application.pageChangeRequested = false;

  RepairDriverHealthController(entry, 0);
  EXPECT_EQ(entry.targetPage, form.number);
  EXPECT_EQ(form.parent, entryPage.number);
  EXPECT_FALSE(form.Has(PAGE_FLAG_ADDED));
  EXPECT_EQ(application.currentPage, form.number);
  EXPECT_TRUE(application.pageChangeRequested);
  EXPECT_EQ(application.pageChangeKind, PageChange::kSubPage);
  const PageRecord& shown = application.Page(form.number)->record;
  EXPECT_EQ(shown.parent, entryPage.number);
  EXPECT_FALSE(shown.Has(PAGE_FLAG_ADDED));
}

INSTANTIATE_TEST_SUITE_P(Listed, DriverHealthConfiguring,
                         testing::Values(EfiDriverHealthStatusConfigurationRequired, EfiDriverHealthStatusHealthy,
                                         EfiDriverHealthStatusFailed));

TEST_F(DriverHealth, AStatusBeyondTheStandardsShowsTheNameAlone) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  driver.Manage(disk.Handle(), static_cast<EFI_DRIVER_HEALTH_STATUS>(9), u"SIM Disk");

  EXPECT_EQ(GetDriverHealthDriverText(0), u"SIM Storage Driver");
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);
  EXPECT_EQ(GetDriverHealthControllerText(0), u"SIM Disk");
}

TEST_F(DriverHealth, ADeviceThatNeedsARebootIsRebootedOnceTheUserAgreesAndTheOthersAreRepairedFirst) {
  sim::Disk& first = sim::Disk::Attach(sim::SataPath(0));
  sim::Disk& second = sim::Disk::Attach(sim::SataPath(1));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  driver.Manage(first.Handle(), EfiDriverHealthStatusRebootRequired, u"SIM Disk 0");
  HealthReporter::Device& broken = driver.Manage(second.Handle(), EfiDriverHealthStatusRepairRequired, u"SIM Disk 1");
  StartDrivers();
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);
  EXPECT_EQ(GetDriverHealthControllerText(0), u"SIM Disk 0     Reboot Required");

  sim::Start([] { RepairDriverHealthController(ControlRecord{}, 0); });
  ASSERT_TRUE(WaitForScreen(u"Proceed with Sytem Reboot")) << sim::Console().Dump();
  EXPECT_FALSE(sim::Observed().reset);
  Type(u"\r");
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_EQ(broken.repairs, 1u);
}

TEST_F(DriverHealth, ADeclinedRebootChangesNothing) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
  HealthReporter& driver = HealthReporter::Install(u"SIM Storage Driver");
  driver.Manage(disk.Handle(), EfiDriverHealthStatusRebootRequired, u"SIM Disk 0");
  StartDrivers();
  ASSERT_EQ(CountDriverHealthControllers(0), EFI_SUCCESS);

  sim::Start([] { RepairDriverHealthController(ControlRecord{}, 0); });
  ASSERT_TRUE(WaitForScreen(u"Proceed with Sytem Reboot")) << sim::Console().Dump();
  Press(SCAN_ESC);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_FALSE(sim::Observed().reset);
}

}  // namespace
