// The power-on flow from the boot options' side: the order that it rebuilds, BootNext, the keys that it answers, and
// the request of an operating system to open setup.

#include <gmock/gmock.h>

#include "board/entries.h"
#include "engine/post_state.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/event.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/post_notice.h"
#include "platform/protocols/post_signals.h"
#include "platform/uefi/driver_model.h"
#include "platform/uefi/legacy_bios.h"
#include "post/boot/boot_menu.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_popup.h"
#include "post/boot/hot_key_options.h"
#include "post/flow/boot_flow.h"
#include "post/flow/hot_keys.h"
#include "post/flow/post_flow.h"
#include "post/screens/version_strings.h"
#include "tests/firmware/images.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/text_screen.h"
#include "tests/firmware/variables.h"
#include "tests/post/post_machine.h"
#include "tests/support/load_options.h"

namespace {

using test::LoadOption;
using testing::ElementsAre;

struct Start {
  uint16_t current;
  std::u16string options;

  friend bool operator==(const Start&, const Start&) = default;
};

void PrintTo(const Start& start, std::ostream* out) {
  *out << "Boot" << start.current << " \"" << std::string(start.options.begin(), start.options.end()) << '"';
}

class PostFlow : public PostMachine {
 protected:
  // Options 1 to 4, each a program on one disk that notes how it was started and returns to the firmware; the fourth
  // ends the test by halting the machine.
  // Secure boot refuses the image of `rejected`.
  void MakeOptions(uint16_t rejected = 0) {
    sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
    for (uint16_t number = 1; number <= 4; ++number) {
      const std::u16string file = Format(u"\\os%d.efi", number);
      disk.Put(
          file,
          sim::MakeImage(
              {.entry =
                   [this](EFI_HANDLE image) {
                     const auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
                     const uint16_t current =
                         ReadVariableAs<uint16_t>({u"BootCurrent", EFI_GLOBAL_VARIABLE}).value_or(0);
                     starts_.push_back(
                         {current,
                          std::u16string(
                              ReadArray<char16_t>(ViewBytes(loaded->LoadOptions, loaded->LoadOptionsSize)).data())});
                     // A boot that goes round without waiting ends the test too.
                     if (current == 4 || starts_.size() > kMostStarts) sim::StopProcessor();
                     return exitStatus_;
                   },
               .loadStatus = number == rejected ? EFI_SECURITY_VIOLATION : EFI_SUCCESS}));
      const Bytes path =
          AddDevicePathNode(disk.Path(), MakeNode(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, ElementBytes(file + u'\0')));
      const uint32_t attributes = number == 2 ? 0 : LOAD_OPTION_ACTIVE;
      WriteVariable({Format(u"Boot%04X", number).c_str(), EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime,
                    LoadOption(attributes, Format(u"OS %d", number), path, Format(u"os%d", number) + u'\0'));
    }
  }

  static std::vector<uint16_t> BootOrder() {
    return ReadArray<uint16_t>(ReadVariable({u"BootOrder", EFI_GLOBAL_VARIABLE}).value_or(Bytes{}));
  }

  static void NoteSetupLeft(EFI_EVENT, void* context) {
    auto* test = static_cast<PostFlow*>(context);
    test->startsBeforeSetup_ = test->loaderStarts_;
  }

  // Runs the power-on until the machine stops, noting in startsBeforeSetup_ how many loaders had started when setup
  // was left.
  void RunPowerOnNotingSetupExit() {
    Event setupLeft;
    ASSERT_EQ(setupLeft.NotifyOnProtocol(SETUP_FROM_POST_EXIT_SIGNAL_GUID, NoteSetupLeft, this), EFI_SUCCESS);
    PowerOn();
    ASSERT_TRUE(sim::RunUntilStopped());
  }

  // Options 1 and 3, which fail, are the boot order, and the wait for hot keys takes no time.
  void MakeFailingOrder() {
    MakeOptions();
    DeleteVariable({u"Boot0004", EFI_GLOBAL_VARIABLE});
    WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{1, 3});
    WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  }

  // With both passwords stored: the user's typed at the prompt.
  static void LogInAsUser() {
    ASSERT_TRUE(WaitForScreen(u"Enter Password"));
    Type(u"pass1\r");
  }

  // How often the boot has said that nothing booted, and waited for a key.
  static size_t NothingBootedCount() {
    const std::string& log = sim::Observed().debugLog;
    size_t count = 0;
    for (size_t at = log.find(kNothingBooted); at != log.npos; at = log.find(kNothingBooted, at + 1)) ++count;
    return count;
  }

  static constexpr size_t kMostStarts = 20;
  static constexpr std::string_view kNothingBooted = "boot: nothing booted";

  std::vector<Start> starts_;
  std::optional<size_t> startsBeforeSetup_;
  // What the programs of the options return to the firmware.
  EFI_STATUS exitStatus_ = EFI_ABORTED;
};

// The timeout that setup stores in seconds becomes the wait's count of tenths, of which all ones means for ever.
TEST(PostWait, TimeoutsBecomeTenthsUpToTheLongestFiniteCount) {
  const struct {
    uint16_t seconds;
    uint32_t tenths;
  } cases[] = {{0, 0}, {5, 50}, {6552, 65520}, {6553, 65534}, {65534, 65534}, {0xFFFF, kWaitForEver}};
  for (const auto& [seconds, tenths] : cases) EXPECT_EQ(WaitTenthsOfTimeout(seconds), tenths) << seconds;
}

TEST_F(PostFlow, BootNextGoesFirstOnceThenTheRebuiltOrder) {
  MakeOptions();
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{3, 1});
  WriteVariableAs({u"BootNext", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{1});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_THAT(starts_, ElementsAre(Start{1, u"os1"}, Start{3, u"os3"}, Start{1, u"os1"}, Start{4, u"os4"}));
  // Active options keep their order, the unlisted one follows, and the inactive one comes last. The board's own
  // option for the disk is unlisted too.
  std::vector<uint16_t> order = BootOrder();
  std::erase(order, 0);
  EXPECT_THAT(order, ElementsAre(3, 1, 4, 2));
  EXPECT_FALSE(ReadVariable({u"BootNext", EFI_GLOBAL_VARIABLE}));
}

// The sign-on line shows the version that the board tells, in every language.
TEST_F(PostFlow, TheVersionLineIsTheBoards) {
  StartDrivers();
  ASSERT_EQ(board::HardwareEntry(gImageHandle, gST), EFI_SUCCESS);
  BuildLanguageList();
  RefreshVersionString();
  for (const std::string_view language : {"en-US", "fr-FR"}) {
    EXPECT_EQ(FindHiiString(DriverHiiHandle, STR_VERSION_LINE, language),
              u"Version 2.18.2202. Copyright (C) 2026 Torvak")
        << language;
  }
}

// The platform's boot manager may publish what it supports first, and lock it, as OVMF does: 0x41, the firmware's
// screens and platform recovery.
class OsRequest : public PostFlow, public testing::WithParamInterface<std::optional<uint64_t>> {};

TEST_P(OsRequest, ForSetupIsTakenOnce) {
  const VariableId supported{u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE};
  StartDrivers();
  if (const std::optional<uint64_t> locked = GetParam()) {
    WriteVariableAs(supported, kVolatileRuntime, *locked);
    sim::Variables().beforeWrite = [](const sim::StoredVariable& write) {
      return write.name == u"OsIndicationsSupported" ? EFI_WRITE_PROTECTED : EFI_SUCCESS;
    };
  }
  WriteVariableAs({u"OsIndications", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint64_t{5});
  ASSERT_EQ(ApplyOsIndications(), EFI_SUCCESS);
  EXPECT_EQ(ReadVariableAs<uint64_t>({u"OsIndications", EFI_GLOBAL_VARIABLE}), 4u);
  EXPECT_EQ(ReadBootFlowVariable(), BootFlowCode::kFirmwareUi);
  EXPECT_EQ(ReadVariableAs<uint64_t>(supported), GetParam().value_or(1));

  // Setup opens at the board's main page, which the built-in tables list before any form is merged.
  EXPECT_EQ(RunBootFlowBeforeWait(), EFI_SUCCESS);
  EXPECT_TRUE(EnterSetupRequested);
  ASSERT_LT(BootFlowStartPage, PageList.size());
  const PageRecord& page = PageList[BootFlowStartPage];
  EXPECT_EQ(page.formId, kStartFormId);
  EXPECT_EQ(FormSetIdentityList.at(page.formSet).formSetClass, 1);
}

INSTANTIATE_TEST_SUITE_P(Platforms, OsRequest, testing::Values(std::nullopt, 0x41),
                         [](const auto& info) { return info.param ? "LockedList" : "OwnList"; });

// Through the whole power-on, with no wait: setup comes before the boot, at the board's main page.
TEST_F(PostFlow, AnOperatingSystemsRequestOpensSetupBeforeTheBoot) {
  AttachBootDisk();
  WriteVariableAs({u"OsIndications", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint64_t{1});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  RunPowerOnNotingSetupExit();
  EXPECT_EQ(startsBeforeSetup_, 0u);
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(PageList.at(BootFlowStartPage).formId, kStartFormId);
}

// The board starts a recovery boot from the copy of the firmware that updates leave alone. Setup, which opens the flash
// utility in that boot mode, comes before the boot without a key.
TEST_F(PostFlow, ARecoveryBootOpensSetupBeforeTheBoot) {
  sim::SetBootMode(BOOT_IN_RECOVERY_MODE);
  AttachBootDisk();
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{3});
  RunPowerOnNotingSetupExit();
  EXPECT_EQ(startsBeforeSetup_, 0u);
  EXPECT_EQ(loaderStarts_, 1u);
}

// Ctrl with DEL is no request for setup, and the boot goes on.
TEST_F(PostFlow, CtrlDelIsNoSetupKey) {
  MakeOptions();
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 1>{4});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{3});
  PowerOn();
  sim::Run(std::chrono::milliseconds(500));
  sim::Keys().Press(SCAN_DELETE, EFI_LEFT_CONTROL_PRESSED);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_THAT(starts_, ElementsAre(Start{4, u"os4"}));
}

TEST_F(PostFlow, AnImageThatSecureBootRefusesIsExplainedAndTheNextOptionBoots) {
  MakeOptions(1);
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{1, 4});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Secure Boot Violation")) << sim::Console().Dump();
  EXPECT_TRUE(sim::Console().Shows(u"Ok"));
  EXPECT_TRUE(starts_.empty());
  EXPECT_EQ(sim::LoadedImageCount(), 0u) << "the refused image stays loaded";
  Type(u"\r");
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_THAT(starts_, ElementsAre(Start{4, u"os4"}));
  EXPECT_EQ(StatusCodeCount(0x03051002), 1u);
}

TEST_F(PostFlow, AKeyOptionBootsItsOptionOnlyWhileTheOptionIsUnchanged) {
  MakeOptions();
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{3, 1});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{3});
  const Bytes option = *ReadVariable({u"Boot0004", EFI_GLOBAL_VARIABLE});
  uint32_t crc = 0;
  gBS->CalculateCrc32(const_cast<uint8_t*>(option.data()), option.size(), &crc);
  struct [[gnu::packed]] KeyOption {
    uint32_t keyData = 1u << 30;
    uint32_t crc;
    uint16_t option = 4;
    uint16_t padding = 0;
    EFI_INPUT_KEY key{SCAN_F5, 0};
  };
  WriteVariableAs({u"Key0001", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, KeyOption{.crc = crc});
  WriteVariableAs({u"Key0002", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime,
                  KeyOption{.crc = crc ^ 1, .option = 1, .key = {SCAN_F6, 0}});
  PowerOn();
  sim::Run(std::chrono::milliseconds(500));
  Press(SCAN_F6);  // made for another Boot0001: nothing happens
  Press(SCAN_F5);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_THAT(starts_, ElementsAre(Start{4, u"os4"}));
}

// What a program returns is no verdict on the boot flow: a hot key's loader that ends with EFI_UNSUPPORTED must not
// keep the system in setup from then on, nor one that ends with EFI_NOT_STARTED skip the wait.
TEST_F(PostFlow, AHotKeysLoaderDoesNotDecideTheFlow) {
  MakeOptions();
  StartDrivers();
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  HotKeyBootOption = 1;
  WriteBootFlowVariable(BootFlowCode::kHotKey);
  for (const EFI_STATUS exit : {EFI_UNSUPPORTED, EFI_NOT_STARTED}) {
    exitStatus_ = exit;
    EFI_STATUS verdict = EFI_ABORTED;
    sim::Start([&] { verdict = RunBootFlowBeforeWait(); });
    ASSERT_TRUE(sim::RunUntilStopped());
    EXPECT_EQ(verdict, EFI_SUCCESS) << exit;
  }
  EXPECT_THAT(starts_, ElementsAre(Start{1, u"os1"}, Start{1, u"os1"}));
}

// The driver that starts a fast boot. This one fails, and a second try would never end.
struct FastBootLauncher {
  static inline size_t launches = 0;
  static inline sim::Duration when{};
  static inline PostPhase phase{};
  static inline AlternateBootLauncherProtocol protocol{[] {
    if (++launches > 1) sim::StopProcessor();
    when = sim::Now();
    phase = PostStatus;
    return EFI_DEVICE_ERROR;
  }};
};

// A fast boot has no wait and one attempt, through another driver. When that fails, the boot goes on as usual. Another
// driver's "TPMBootFlow" asks for it too, and stays, but the flow that it asked for has had its attempt.
class FastBoot : public PostFlow, public testing::WithParamInterface<VariableId> {};

TEST_P(FastBoot, IsHandedOverOnceWithoutAWait) {
  AttachBootDisk();
  constexpr uint16_t kTimeoutSeconds = 3;
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, kTimeoutSeconds);
  WriteVariableAs(GetParam(), kVolatileBootOnly, BootFlowCode::kFastBoot);
  ASSERT_EQ(InstallProtocol(&FastBootLauncher::protocol), EFI_SUCCESS);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(FastBootLauncher::launches, 1u);
  EXPECT_LT(FastBootLauncher::when, std::chrono::seconds(kTimeoutSeconds));
  EXPECT_EQ(FastBootLauncher::phase, PostPhase::kBooting);
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_GE(sim::Now(), std::chrono::seconds(kTimeoutSeconds));
  EXPECT_EQ(ReadBootFlowVariable(), BootFlowCode::kNormal);
}

INSTANTIATE_TEST_SUITE_P(Requests, FastBoot,
                         testing::Values(VariableId{kBootFlowName, kBootFlowGuid},
                                         VariableId{kTpmBootFlowName, kTpmBootFlowGuid}),
                         [](const auto& info) { return Narrow(info.param.name); });

// Another driver's notice, shown before the wait when its gate lets it, may send the user to setup first.
struct Notice {
  static inline size_t prepared = 0, shown = 0;
  static inline bool mayShow = true;
  static inline PostNoticeProtocol protocol{
      .NoticePending = 1,
      .ShowNotice =
          [](uint8_t* enterSetup) {
            ++shown;
            *enterSetup = 1;
            return EFI_SUCCESS;
          },
      .Prepare = [] { ++prepared; },
  };
  static inline PostNoticeGateProtocol gate{
      [](PostNoticeProtocol*) { return mayShow ? EFI_SUCCESS : EFI_ACCESS_DENIED; }};
};

class PostNotice : public PostFlow, public testing::WithParamInterface<bool> {};

TEST_P(PostNotice, GoesToSetupBeforeTheBootWhenItsGateLetsIt) {
  Notice::mayShow = GetParam();
  AttachBootDisk();
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  const VariableId cmos{CmosFailFlags::kName, CmosFailFlags::kGuid};
  WriteVariableAs(cmos, kNonVolatileRuntime, CmosFailFlags{.failed = 1, .noticePending = 1});
  ASSERT_EQ(InstallProtocol(&Notice::protocol), EFI_SUCCESS);
  ASSERT_EQ(InstallProtocol(&Notice::gate), EFI_SUCCESS);
  RunPowerOnNotingSetupExit();
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(Notice::prepared, 1u);
  EXPECT_EQ(Notice::shown, GetParam() ? 1u : 0u);
  EXPECT_EQ(startsBeforeSetup_, GetParam() ? std::optional<size_t>(0) : std::nullopt);
  // The notice told of the lost settings.
  EXPECT_EQ(ReadVariableAs<CmosFailFlags>(cmos)->noticePending, GetParam() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Gates, PostNotice, testing::Bool());

// A flow without a wait whose boot finds nothing says so, on a line of its own below the sign-on, and waits for a key.
TEST_F(PostFlow, NothingToBootIsSaidBelowTheSignOn) {
  WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, BootFlowCode::kNoWait);
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"No option to boot to.")) << sim::Console().Dump();
  const auto said = sim::Console().Find(u"No option to boot to.");
  const auto signOn = sim::Console().Find(u"Press DEL");
  ASSERT_TRUE(signOn) << sim::Console().Dump();
  EXPECT_EQ(said->column, 0u) << sim::Console().Dump();
  EXPECT_GT(said->row, signOn->row);
  EXPECT_EQ(loaderStarts_, 0u);
}

// A flow that opens a page after a failed boot, on a board where no driver has that page, asks for no setup: the boot
// says that nothing booted and waits for a key before it tries the order again.
TEST_F(PostFlow, AFlowWithoutItsPageWaitsForAKeyBeforeTheOrderIsTriedAgain) {
  MakeOptions();
  DeleteVariable({u"Boot0004", EFI_GLOBAL_VARIABLE});
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{1, 3});
  WriteVariableAs({u"Timeout", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, uint16_t{0});
  WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, BootFlowCode::kErrorPage);
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"No option to boot to.")) << starts_.size() << " starts";
  EXPECT_THAT(starts_, ElementsAre(Start{1, u"os1"}, Start{3, u"os3"}));
  Type(u" ");
  sim::Run(std::chrono::seconds(5));
  EXPECT_EQ(starts_.size(), 4u);
  EXPECT_FALSE(sim::Stopped());
}

// A legacy BIOS that has nothing to boot either. A third try means that the boot went round without waiting.
struct EmptyLegacyBios {
  static inline size_t boots = 0;
  static inline EFI_LEGACY_BIOS_PROTOCOL protocol{
      .LegacyBoot =
          [](EFI_LEGACY_BIOS_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, void*) {
            if (++boots > 2) sim::StopProcessor();
            return EFI_NOT_FOUND;
          },
      .GetBbsInfo =
          [](EFI_LEGACY_BIOS_PROTOCOL*, uint16_t* hddCount, HDD_INFO** hdds, uint16_t* bbsCount, BBS_TABLE** entries) {
            static HDD_INFO noDrives[1]{};
            static BBS_TABLE noDevices[1]{};
            *hddCount = 0;
            *hdds = noDrives;
            *bbsCount = 0;
            *entries = noDevices;
            return EFI_SUCCESS;
          },
  };
};

// A user's login may not enter setup. With nothing to boot, the legacy boot is tried, then the user is told, and the
// next try waits for a key.
TEST_F(PostFlow, AUsersLoginWithNothingToBootWaitsForAKeyBetweenTries) {
  sim::Console().Install({{100, 31}});
  StorePasswords(u"Pass1", u"Admin");
  ASSERT_EQ(InstallProtocol(&EmptyLegacyBios::protocol), EFI_SUCCESS);
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Enter Password"));
  Type(u"pass1\r");
  ASSERT_TRUE(WaitForScreen(u"No option to boot to.")) << sim::Console().Dump();
  EXPECT_EQ(EmptyLegacyBios::boots, 1u);
  Type(u" ");
  sim::Run(std::chrono::seconds(5));
  EXPECT_EQ(EmptyLegacyBios::boots, 2u);
  EXPECT_FALSE(sim::Stopped());
}

// Setup may be asked for and still not open: a user's login may not enter it, and without a screen and a pointer there
// is no setup to show. A flow that asks for setup after a failed boot, as an operating system's request and an update
// do, or the fall into setup when the order has failed, must not send the boot round again at once: the user is told,
// and the order waits for a key.
struct RefusedSetup {
  std::string_view name;
  bool usersLogin;
  BootFlowCode flow;
  bool updateRequested;
};

class PostFlowWhereSetupIsRefused : public PostFlow, public testing::WithParamInterface<RefusedSetup> {};

TEST_P(PostFlowWhereSetupIsRefused, WaitsForAKeyBeforeTheOrderIsTriedAgain) {
  sim::Console().Install({{100, 31}});
  MakeFailingOrder();
  if (GetParam().flow != BootFlowCode::kNormal)
    WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, GetParam().flow);
  if (GetParam().updateRequested)
    WriteVariableAs({kEnterLumoUpdateName, kEnterLumoUpdateGuid}, kVolatileBootOnly, uint8_t{1});
  if (GetParam().usersLogin) StorePasswords(u"Pass1", u"Admin");
  PowerOn();
  if (GetParam().usersLogin) LogInAsUser();
  ASSERT_TRUE(WaitForScreen(u"No option to boot to.")) << starts_.size() << " starts";
  EXPECT_THAT(starts_, ElementsAre(Start{1, u"os1"}, Start{3, u"os3"}));
  EXPECT_EQ(NothingBootedCount(), 1u);
  Type(u" ");
  sim::Run(std::chrono::seconds(5));
  EXPECT_EQ(starts_.size(), 4u);
  EXPECT_EQ(NothingBootedCount(), 2u);
  EXPECT_FALSE(sim::Stopped());
}

INSTANTIATE_TEST_SUITE_P(Roads, PostFlowWhereSetupIsRefused,
                         testing::Values(RefusedSetup{"UsersLoginWithTheOsRequest", true, BootFlowCode::kFirmwareUi,
                                                      false},
                                         RefusedSetup{"UsersLoginWithAnUpdate", true, BootFlowCode::kNormal, true},
                                         RefusedSetup{"NoScreenForSetup", false, BootFlowCode::kNormal, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A setup that cannot open, because there is no screen for it, and is asked for again and again. Without a wait a
// flow that never boots would ask for ever.
struct SetupExits {
  static inline size_t count = 0;
  static void Count(EFI_EVENT, void*) {
    if (++count > 20) sim::StopProcessor();
  }
};

// A flow that never boots keeps the system in setup. Where setup does not open, after a user's login or for want of a
// screen, a setup key does not send the flow round at once: the user is told, and each round waits for a key.
class FlowThatNeverBoots : public PostFlow, public testing::WithParamInterface<bool> {};

TEST_P(FlowThatNeverBoots, WaitsForAKeyWhereSetupDoesNotOpen) {
  const bool usersLogin = GetParam();
  sim::Console().Install({{100, 31}});
  MakeFailingOrder();
  WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, BootFlowCode::kStayInSetup);
  Event setupLeft;
  ASSERT_EQ(setupLeft.NotifyOnProtocol(SETUP_FROM_POST_EXIT_SIGNAL_GUID, SetupExits::Count, nullptr), EFI_SUCCESS);
  if (usersLogin) StorePasswords(u"Pass1", u"Admin");
  PowerOn();
  if (usersLogin) LogInAsUser();
  sim::Run(std::chrono::seconds(2));
  EXPECT_EQ(NothingBootedCount(), 0u) << "before a setup key";
  Press(SCAN_DELETE);
  ASSERT_TRUE(WaitForScreen(u"No option to boot to."));
  EXPECT_EQ(NothingBootedCount(), 1u);
  for (const EFI_SCAN_CODE key : {SCAN_NULL, SCAN_DELETE}) {
    key == SCAN_NULL ? Type(u" ") : Press(key);
    sim::Run(std::chrono::seconds(2));
  }
  EXPECT_EQ(NothingBootedCount(), 3u);
  EXPECT_TRUE(starts_.empty());
  EXPECT_FALSE(sim::Stopped());
}

INSTANTIATE_TEST_SUITE_P(Roads, FlowThatNeverBoots, testing::Bool(),
                         [](const auto& info) { return info.param ? "UsersLogin" : "NoScreenForSetup"; });

// The menu that captures what the text boot menu offers.
struct OfferedMenu {
  static inline std::vector<PostMenuItem> items;
  static EFI_STATUS Display(EFI_HII_HANDLE, uint16_t, uint16_t, PostMenuItem* offered, uint16_t count,
                            uint16_t* selection) {
    items.assign(offered, offered + count);
    *selection = 0;
    return EFI_ABORTED;  // Esc: the first entry, and then the others
  }
};

// An option that its writer marked hidden is neither shown by a boot menu nor booted from one, also when Esc chooses
// the first entry and that is the hidden one.
TEST_F(PostFlow, HiddenOptionsAreNeitherOfferedNorBootedByTheMenus) {
  MakeOptions();
  const VariableId first{u"Boot0001", EFI_GLOBAL_VARIABLE};
  Bytes option = *ReadVariable(first);
  option[0] |= LOAD_OPTION_HIDDEN;
  WriteVariable(first, kNonVolatileRuntime, option);
  StartDrivers();
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  ASSERT_EQ(PrepareBootPopup(), EFI_SUCCESS);
  const auto entry = [](std::u16string_view name) {
    const auto found =
        std::ranges::find_if(BootMenuEntries, [&](const std::u16string& entry) { return entry.starts_with(name); });
    return found == BootMenuEntries.end() ? SIZE_MAX : static_cast<size_t>(found - BootMenuEntries.begin());
  };
  ASSERT_NE(entry(u"OS 1"), SIZE_MAX);

  ChooseBootMenuEntry(OfferedMenu::Display);
  ASSERT_EQ(OfferedMenu::items.size(), BootMenuEntries.size() + 1);
  EXPECT_EQ(OfferedMenu::items[entry(u"OS 1")].token, PostMenuItem::kHiddenToken);
  EXPECT_NE(OfferedMenu::items[entry(u"OS 3")].token, PostMenuItem::kHiddenToken);

  sim::Start(RunTextBootPopup);
  sim::Run(std::chrono::milliseconds(100));
  EXPECT_FALSE(sim::Console().Shows(u"OS 1")) << sim::Console().Dump();
  EXPECT_TRUE(sim::Console().Shows(u"OS 3")) << sim::Console().Dump();
  Type(u"\r");
  ASSERT_TRUE(sim::Stopped());
  EXPECT_NE(BootPopupSelectionIndex, entry(u"OS 1"));

  BootPopupSelectionIndex = static_cast<uint16_t>(entry(u"OS 1"));
  sim::Start(BootPopupSelection);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_THAT(starts_, testing::Not(testing::Contains(Start{1, u"os1"})));
  EXPECT_THAT(starts_, testing::Contains(Start{4, u"os4"}));
}

}  // namespace

// Key#### as the standard lays it out, with the keys right behind the option's number, and as some tools pad it to
// twelve bytes first. The value's size tells which; a value too short for the keys that it announces is none.
TEST(KeyOptions, AreReadInTheStandardLayoutAndInThePaddedOne) {
  const struct {
    const char* name;
    Bytes value;
    std::optional<uint16_t> scanCode;
  } cases[] = {
      {"standard", ByteWriter().U32(1u << 30).U32(7).U16(3).U16(SCAN_F5).U16(0).Take(), SCAN_F5},
      {"padded", ByteWriter().U32(1u << 30).U32(7).U16(3).U16(0).U16(SCAN_F5).U16(0).Take(), SCAN_F5},
      {"standard, two keys", ByteWriter().U32(2u << 30).U32(7).U16(3).U16(0x0B).U16(0).U16(0x0C).U16(0).Take(), 0x0F},
      {"padded, two keys", ByteWriter().U32(2u << 30).U32(7).U16(3).U16(0).U16(0x0B).U16(0).U16(0x0C).U16(0).Take(),
       0x0F},
      {"no keys", ByteWriter().U32(0).U32(7).U16(3).Take(), SCAN_NULL},
      {"too short", ByteWriter().U32(2u << 30).U32(7).U16(3).U16(SCAN_F5).U16(0).Take(), std::nullopt},
  };
  for (const auto& [name, value, scanCode] : cases) {
    const std::optional<KeyOptionRecord> record = ParseKeyOption(value);
    ASSERT_EQ(record.has_value(), scanCode.has_value()) << name;
    if (!record) continue;
    EXPECT_EQ(record->key.scanCode, *scanCode) << name;
    EXPECT_EQ(record->option, 3) << name;
    EXPECT_EQ(record->crc, 7u) << name;
  }
}

// The operating system may write anything into these variables: what does not hold together is left out of the cache.
TEST_F(PostFlow, OptionsAndKeysThatDoNotHoldTogetherAreLeftOut) {
  StartDrivers();
  constexpr EFI_GUID kOtherVendor = "6A0E93B5-1D2C-4F5B-9C61-3E7A0D4B8F12"_guid;
  const Bytes path = sim::SataPath(0);
  const Bytes good = LoadOption(LOAD_OPTION_ACTIVE, u"Good", path, u"");
  const Bytes zeroLengthNode = {MESSAGING_DEVICE_PATH, MSG_SATA_DP, 0, 0, 0x7F, 0xFF, 4, 0};
  const Bytes unendedDescription = ByteWriter().U32(LOAD_OPTION_ACTIVE).U16(0).Bytes(ElementBytes(u"Cut")).Take();
  const Bytes shortPath(good.begin(), good.end() - 2);
  const Bytes options[] = {good, unendedDescription, shortPath, LoadOption(1, u"Loops", zeroLengthNode, u"")};
  for (uint16_t number = 1; number <= std::size(options); ++number) {
    WriteVariable({Format(u"Boot%04X", number).c_str(), EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, options[number - 1]);
  }
  // Another vendor's variables of the same names are none of ours.
  WriteVariable({u"Boot0001", kOtherVendor}, kNonVolatileRuntime, good);

  uint32_t crc = 0;
  gBS->CalculateCrc32(const_cast<uint8_t*>(good.data()), good.size(), &crc);
  const auto key = [crc](uint32_t keyCount, EFI_SCAN_CODE scan) {
    return ByteWriter().U32(keyCount << 30).U32(crc).U16(1).U16(0).U16(scan).U16(0).Take();
  };
  WriteVariable({u"Key0001", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, key(1, SCAN_F5));
  WriteVariable({u"Key0002", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, key(2, SCAN_F6));  // names a key it lacks
  WriteVariable({u"Key0001", kOtherVendor}, kNonVolatileRuntime, key(1, SCAN_F7));

  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  ASSERT_EQ(BootOptionTable.boot.size(), 1u);
  EXPECT_EQ(BootOptionTable.boot[0].number, 1);
  EXPECT_EQ(BootOptionTable.boot[0].description, u"Good");
  ASSERT_EQ(HotKeyOptionTable.size(), 1u);
  EXPECT_EQ(HotKeyOptionTable[0].key.scanCode, SCAN_F5);
  EXPECT_EQ(HotKeyOptionTable[0].option, 1);
}
