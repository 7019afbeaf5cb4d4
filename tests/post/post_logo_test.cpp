// The logo of the power-on screen, where it goes, and the boot graphics table that tells the operating system of it.

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>

#include "board/entries.h"
#include "engine/hooks/hooks.h"
#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "platform/protocols/logos.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/acpi.h"
#include "post/screens/logo.h"
#include "post/security/passwords.h"
#include "tests/firmware/boot_policies.h"
#include "tests/firmware/display.h"
#include "tests/firmware/images.h"
#include "tests/firmware/text_screen.h"
#include "tests/post/post_machine.h"

namespace {

// The board's logo.
constexpr size_t kLogoWidth = 480, kLogoHeight = 160;

// The ACPI tables that the driver installs, as copies.
std::vector<Bytes>& Tables() { return sim::Immortal<std::vector<Bytes>>(); }

EFI_ACPI_TABLE_PROTOCOL kAcpi{
    .InstallAcpiTable =
        [](EFI_ACPI_TABLE_PROTOCOL*, const void* table, size_t size, size_t* key) {
          Tables().push_back(CopyOf(ViewBytes(table, size)));
          *key = Tables().size();
          return EFI_SUCCESS;
        },
    .UninstallAcpiTable =
        [](EFI_ACPI_TABLE_PROTOCOL*, size_t key) {
          if (key == 0 || key > Tables().size() || Tables()[key - 1].empty()) return EFI_NOT_FOUND;
          Tables()[key - 1].clear();
          return EFI_SUCCESS;
        },
};

class PostLogo : public PostMachine {
 protected:
  explicit PostLogo(std::vector<sim::GraphicsAdapter::Size> modes = {{1024, 768}}) {
    sim::Display().Install(std::move(modes), 0);
    // A display is a device; the console splitter's handle, without a path, is none.
    static const Bytes path = sim::SataPath(7);
    if (DevicePathOfHandle(sim::Display().Handle()).empty()) {
      EFI_HANDLE handle = sim::Display().Handle();
      gBS->InstallProtocolInterface(&handle, &EFI_DEVICE_PATH_PROTOCOL::kGuid, EFI_NATIVE_INTERFACE,
                                    const_cast<uint8_t*>(path.data()));
    }
    // A console on the display, which lays its rows out for the display's first mode.
    sim::Console().Install();
    InstallProtocol(&kAcpi);
    AttachBootDisk();
  }

  static void SetQuietBoot(QuietBoot quiet) {
    const SetupPasswordRecord record{.quietBoot = quiet};
    WriteVariableAs({SetupPasswordRecord::kName, SetupPasswordRecord::kGuid}, kNonVolatileRuntime, record);
  }

  // A light grey 24-bit BMP of that size in place of the firmware file.
  void PutPicture(const EFI_GUID& name, sim::GraphicsAdapter::Size size) {
    const auto [width, height] = size;
    const uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    ByteWriter file;
    file.U8('B').U8('M').U32(54 + rowSize * height).U32(0).U32(54).U32(40).U32(width).U32(height).U16(1).U16(24);
    const Bytes pixels(static_cast<size_t>(rowSize) * height, 0xC0);
    volume_.Find(name)->sections = {{EFI_SECTION_RAW, file.Bytes(Bytes(24)).Bytes(pixels).Take()}};
  }

  static std::optional<EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE> Bgrt() {
    for (const Bytes& table : Tables()) {
      if (table.size() >= 4 && std::memcmp(table.data(), "BGRT", 4) == 0)
        return ReadAt<EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE>(table);
    }
    return std::nullopt;
  }
};

TEST_F(PostLogo, TheLogoIsCentredAndNoTableTellsOfItWithoutQuietBoot) {
  SetQuietBoot(QuietBoot::kLogo);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  ASSERT_EQ(loaderStarts_, 1u);
  const size_t left = (1024 - kLogoWidth) / 2, top = (768 - kLogoHeight) / 2;
  EXPECT_THAT(sim::Display().drawn, testing::Contains(sim::GraphicsAdapter::Area{left, top, kLogoWidth, kLogoHeight}));
  EXPECT_FALSE(Bgrt());
}

// Another driver's progress bar on the logo screen: each step fills its width divided by the steps, inside a frame of
// two pixels, and a step beyond the last draws nothing.
TEST_F(PostLogo, TheProgressBarFillsItsStepsAndNoMore) {
  SetQuietBoot(QuietBoot::kLogo);
  StartDrivers();
  auto* manager = LocateProtocol<PostManagerProtocol>();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->InitProgressBar(100, 700, 100, 10, 0), EFI_INVALID_PARAMETER);
  // 33 pixels a step, so the bar is 99 wide.
  ASSERT_EQ(manager->InitProgressBar(100, 700, 100, 10, 3), EFI_SUCCESS);

  constexpr uint32_t kSilver = 0xC0C0C0, kBlack = 0;
  for (const size_t filled : {33, 66, 99}) {
    ASSERT_EQ(manager->AdvanceProgressBar(), EFI_SUCCESS);
    const sim::GraphicsAdapter& screen = sim::Display();
    EXPECT_EQ(screen.Pixel(100 + filled - 1, 705), kSilver) << filled;  // the fill's last column
    EXPECT_EQ(screen.Pixel(100 + filled, 705), kBlack) << filled;
    EXPECT_EQ(screen.Pixel(197, 705), kSilver) << "the frame's right band";
    EXPECT_EQ(screen.Pixel(150, 701), kSilver) << "the frame's top band";
    EXPECT_EQ(screen.Pixel(150, 708), kSilver) << "the frame's bottom band";
  }
  sim::Display().drawn.clear();
  ASSERT_EQ(manager->AdvanceProgressBar(), EFI_SUCCESS);
  EXPECT_THAT(sim::Display().drawn, testing::IsEmpty());
}

// The small logo sits at the top left of the text area, which is centred on the display.
TEST_F(PostLogo, TheTextScreenShowsTheSmallLogoAboveTheMessages) {
  SetQuietBoot(QuietBoot::kTextScreen);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  ASSERT_EQ(loaderStarts_, 1u);
  constexpr size_t kTextLogoWidth = 240, kTextLogoHeight = 57;
  // The simulated console has 80 by 25 cells.
  const size_t left = (1024 - 80 * 8) / 2, top = (768 - 25 * 19) / 2;
  EXPECT_THAT(sim::Display().drawn,
              testing::Contains(sim::GraphicsAdapter::Area{left, top, kTextLogoWidth, kTextLogoHeight}));
  EXPECT_FALSE(Bgrt());
}

TEST_F(PostLogo, ANativeResolutionLogoIsListedInTheBootGraphicsTable) {
  SetQuietBoot(QuietBoot::kNativeResolutionLogo);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  ASSERT_EQ(loaderStarts_, 1u);
  const std::optional bgrt = Bgrt();
  ASSERT_TRUE(bgrt);
  const Bytes table = CopyOf(BytesOf(*bgrt));
  EXPECT_EQ(bgrt->Header.Length, 56u);
  EXPECT_EQ(std::accumulate(table.begin(), table.end(), uint8_t{0}), 0);
  EXPECT_EQ(std::string(bgrt->Header.OemId, bgrt->Header.OemId + 6), "TORVAK");
  EXPECT_EQ(bgrt->Status, 0);  // the screen is the loader's by the time it starts
  EXPECT_EQ(bgrt->ImageType, 0);

  // The picture that it points at is a BMP of what the screen showed there: the logo, scaled into a box of two fifths
  // of the screen.
  const auto* bmp = reinterpret_cast<const uint8_t*>(bgrt->ImageAddress);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  int32_t width = 0, height = 0;
  std::memcpy(&width, bmp + 18, 4);
  std::memcpy(&height, bmp + 22, 4);
  EXPECT_EQ(width, 1024 * 2 / 5);
  EXPECT_EQ(std::abs(height), static_cast<int32_t>(kLogoHeight * width / kLogoWidth));
  EXPECT_THAT(sim::Display().drawn, testing::Contains(sim::GraphicsAdapter::Area{
                                        bgrt->ImageOffsetX, bgrt->ImageOffsetY, static_cast<size_t>(width),
                                        static_cast<size_t>(std::abs(height))}));
}

// The board's monitor prefers 1920 by 1080. For the native-resolution logo the display takes that mode, or else the
// last of its shape, or else 1024 by 768, and the logo is scaled into two fifths of it, on the line at 38.2 % of its
// height, and listed in the boot graphics table. The plain logo is drawn as it is, centred on that line when it is
// small enough, and listed nowhere.
struct MonitorCase {
  QuietBoot quiet;
  sim::GraphicsAdapter::Size picture;
  std::vector<sim::GraphicsAdapter::Size> modes;
  sim::GraphicsAdapter::Size taken;
  sim::GraphicsAdapter::Area logo;
};

class PostLogoOnTheBoardsMonitor : public PostLogo, public testing::WithParamInterface<MonitorCase> {
 protected:
  PostLogoOnTheBoardsMonitor() : PostLogo(GetParam().modes) { PutPicture(kLogoFile, GetParam().picture); }
};

TEST_P(PostLogoOnTheBoardsMonitor, TheLogoFollowsTheMonitorsResolution) {
  ASSERT_EQ(board::DisplayEntry(gImageHandle, gST), EFI_SUCCESS);
  SetQuietBoot(GetParam().quiet);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  ASSERT_EQ(loaderStarts_, 1u);
  EXPECT_EQ(sim::Display().Width(), GetParam().taken.width);
  EXPECT_EQ(sim::Display().Height(), GetParam().taken.height);
  EXPECT_TRUE(consoleFitDisplay_) << "the loader's console is laid out for another mode";
  EXPECT_THAT(sim::Display().drawn, testing::Contains(GetParam().logo));
  const std::optional bgrt = Bgrt();
  if (GetParam().quiet != QuietBoot::kNativeResolutionLogo) {
    EXPECT_FALSE(bgrt);
    return;
  }
  ASSERT_TRUE(bgrt);
  EXPECT_EQ(bgrt->ImageOffsetX, GetParam().logo.x);
  EXPECT_EQ(bgrt->ImageOffsetY, GetParam().logo.y);
  // A 24-bit picture of the logo, its rows padded to four bytes: 442,422 bytes at 768 by 192.
  uint32_t fileSize = 0;
  std::memcpy(&fileSize, reinterpret_cast<const uint8_t*>(bgrt->ImageAddress) + 2, 4);
  EXPECT_EQ(fileSize, 54 + (GetParam().logo.width * 3 + 3) / 4 * 4 * GetParam().logo.height);
}

constexpr QuietBoot kNative = QuietBoot::kNativeResolutionLogo;
INSTANTIATE_TEST_SUITE_P(
    Modes, PostLogoOnTheBoardsMonitor,
    testing::Values(
        MonitorCase{kNative, {1200, 300}, {{1024, 768}, {1920, 1080}, {1280, 720}}, {1920, 1080}, {576, 316, 768, 192}},
        MonitorCase{kNative,
                    {1200, 300},
                    {{1024, 768}, {1280, 720}, {1600, 900}, {800, 600}},
                    {1600, 900},
                    {480, 263, 640, 160}},
        MonitorCase{kNative, {1200, 300}, {{800, 600}, {1024, 768}}, {1024, 768}, {307, 242, 409, 102}},
        MonitorCase{QuietBoot::kLogo, {500, 300}, {{1920, 1080}}, {1920, 1080}, {710, 262, 500, 300}}));
// A small logo too large for the screen is not drawn, and takes no rows from the text screen: the sign-on starts at its
// top, rather than being pushed off the screen below a logo that is not there.
class PostTextScreenWithALargeLogo : public PostLogo, public testing::WithParamInterface<sim::GraphicsAdapter::Size> {};

TEST_P(PostTextScreenWithALargeLogo, KeepsTheSignOnAtTheTop) {
  PutPicture(kTextScreenLogoFile, GetParam());
  SetQuietBoot(QuietBoot::kTextScreen);
  PowerOn();
  ASSERT_TRUE(WaitForScreen(u"Press DEL")) << sim::Console().Dump();
  EXPECT_EQ(sim::Console().Find(u"Press DEL")->row, 0u) << sim::Console().Dump();
  EXPECT_THAT(sim::Display().drawn,
              testing::Not(testing::Contains(testing::Field(&sim::GraphicsAdapter::Area::height, GetParam().height))));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PostTextScreenWithALargeLogo,
                         testing::Values(sim::GraphicsAdapter::Size{200, 1100}, sim::GraphicsAdapter::Size{1500, 1100}),
                         [](const auto& info) { return Format("%ux%u", info.param.width, info.param.height); });

// The board's policy may start an operating system's own loader from the hook before a boot, after the quiet boot has
// taken the monitor's mode there. That loader finds the console laid out for the mode too.
class PostLogoOnAWideMonitor : public PostLogo {
 protected:
  PostLogoOnAWideMonitor() : PostLogo({{1024, 768}, {1920, 1080}}) {}
};

TEST_F(PostLogoOnAWideMonitor, ALoaderThatTheBoardsPolicyStartsFindsTheConsoleLaidOutForTheDisplay) {
  ASSERT_EQ(board::DisplayEntry(gImageHandle, gST), EFI_SUCCESS);
  SetQuietBoot(kNative);
  std::optional<bool> fit;
  sim::Disk::Attach(sim::SataPath(1))
      .Put(u"\\EFI\\Vendor\\Boot\\bootmgfw.efi", sim::MakeImage({.entry = [&](EFI_HANDLE) {
             fit = sim::Console().laidOutFor == std::pair(sim::Display().Width(), sim::Display().Height());
             return EFI_SUCCESS;
           }}));
  sim::BoardPolicies& policies = sim::Policies();
  policies.loaderRequest = {OsLoaderRequest::kStartLoader, 0, {}};
  std::ranges::copy(std::u16string_view(u"Vendor"), policies.loaderRequest.folder);
  policies.InstallOsLoader();
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  ASSERT_TRUE(fit) << "the board's policy started no loader";
  EXPECT_TRUE(*fit) << "the loader's console is laid out for another mode";
  EXPECT_EQ(sim::Display().Width(), 1920u);
}

// Another driver's badges are drawn over the logo. A provider that never runs out of them, or hands out the same one
// again and again, does not hold up the boot.
struct EndlessBadges {
  static inline size_t asked = 0;
  static inline bool advances = true;
  static inline EFI_OEM_BADGING_PROTOCOL protocol{[](EFI_OEM_BADGING_PROTOCOL*, uint32_t* instance, uint32_t* format,
                                                     uint8_t** data, size_t* size, Placement* placement, size_t* x,
                                                     size_t* y) {
    if (++asked > 1000) sim::StopProcessor();
    const Bytes file = ByteWriter()
                           .U8('B')
                           .U8('M')
                           .U32(54 + 4 * 4)
                           .U32(0)
                           .U32(54)
                           .U32(40)
                           .U32(2)
                           .U32(2)
                           .U16(1)
                           .U16(32)
                           .Bytes(Bytes(24))
                           .Bytes(Bytes(16, 0xC0))
                           .Take();
    gBS->AllocatePool(EfiBootServicesData, file.size(), reinterpret_cast<void**>(data));
    std::memcpy(*data, file.data(), file.size());
    *size = file.size();
    *format = 0;
    *placement = Placement::kLeftTop;
    *x = *y = 10;
    if (advances) ++*instance;
    return EFI_SUCCESS;
  }};
};

class PostLogoWithBadges : public PostLogo, public testing::WithParamInterface<bool> {};

TEST_P(PostLogoWithBadges, ThatNeverRunOutDoNotHoldUpTheBoot) {
  EndlessBadges::advances = GetParam();
  ASSERT_EQ(InstallProtocol(&EndlessBadges::protocol), EFI_SUCCESS);
  SetQuietBoot(QuietBoot::kLogo);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  EXPECT_THAT(sim::Display().drawn, testing::Contains(sim::GraphicsAdapter::Area{10, 10, 2, 2}));
}

INSTANTIATE_TEST_SUITE_P(Providers, PostLogoWithBadges, testing::Bool(),
                         [](const auto& info) { return info.param ? "Advancing" : "Repeating"; });

// On a very large screen the logo screen shows the board's picture at the bottom centre, unless the board's item
// control leaves its byte for the setup prompt clear: then the picture is covered by a black area of its size.
struct LargeScreenCase {
  sim::GraphicsAdapter::Size screen;
  std::optional<uint8_t> setupPrompt;  // nothing: no item control at all
  bool drawn;
  bool covered;
};

void PrintTo(const LargeScreenCase& test, std::ostream* out) {
  *out << test.screen.width << "x" << test.screen.height << " prompt " << int(test.setupPrompt.value_or(0xFF));
}

class PostLogoOnALargeScreen : public PostLogo, public testing::WithParamInterface<LargeScreenCase> {
 protected:
  static constexpr uint32_t kWidth = 200, kHeight = 100, kColour = 0x40A0E0;

  PostLogoOnALargeScreen() : PostLogo({GetParam().screen}) {
    ByteWriter file;
    file.U8('B').U8('M').U32(54 + kWidth * kHeight * 4).U32(0).U32(54).U32(40).U32(kWidth).U32(kHeight).U16(1).U16(32);
    file.Bytes(Bytes(24));
    for (uint32_t pixel = 0; pixel < kWidth * kHeight; ++pixel) file.U32(kColour);
    volume_.AddSection(kLargeScreenLogoFile, EFI_SECTION_RAW, file.Take());
  }
};

TEST_P(PostLogoOnALargeScreen, ThePictureStaysOnlyWhereTheBoardKeepsIt) {
  const auto [screen, setupPrompt, drawn, covered] = GetParam();
  SetQuietBoot(QuietBoot::kLogo);
  StartDrivers();
  const VariableId itemControl{BoardItemControl::kName, BoardItemControl::kGuid};
  DeleteVariable(itemControl);
  if (setupPrompt) WriteVariableAs(itemControl, kVolatileBootOnly, BoardItemControl{.setupPrompt = *setupPrompt});
  // The driver's start drew the logo screen with the board's own item control; this is the screen drawn again.
  sim::Display().drawn.clear();
  HookShowPostLogo();

  const sim::GraphicsAdapter::Area picture{(screen.width - kWidth) / 2, screen.height - kHeight, kWidth, kHeight};
  const size_t times = std::ranges::count(sim::Display().drawn, picture);
  EXPECT_EQ(times, drawn ? covered ? 2u : 1u : 0u);
  const uint32_t middle = sim::Display().Pixel(picture.x + kWidth / 2, picture.y + kHeight / 2);
  EXPECT_EQ(middle, drawn && !covered ? kColour : 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, PostLogoOnALargeScreen,
                         testing::Values(LargeScreenCase{{3840, 2160}, 0, true, true},
                                         LargeScreenCase{{3840, 2160}, 1, true, false},
                                         LargeScreenCase{{3840, 2160}, std::nullopt, true, false},
                                         LargeScreenCase{{1280, 2160}, 0, true, true},
                                         LargeScreenCase{{1920, 1080}, 0, false, false}));

// A JPEG logo is decoded here too. A logo that cannot be decoded counts as none: the screen shows only the prompt that
// says how to enter setup, and the boot goes on.
struct LogoFileCase {
  const char* file;
  bool cut;  // to half its size
  bool shown;
};

void PrintTo(const LogoFileCase& logo, std::ostream* out) { *out << logo.file << (logo.cut ? " cut" : ""); }

class LogoFile : public PostLogo, public testing::WithParamInterface<LogoFileCase> {};

TEST_P(LogoFile, IsDrawnAtItsSizeOrTakenForNone) {
  const auto [name, cut, shown] = GetParam();
  Bytes logo = sim::ReadHostFile(BRIX_SOURCE_DIR "/tests/fuzz/corpus/picture/" + std::string(name));
  if (cut) logo.resize(logo.size() / 2);
  sim::Volume::File* file = volume_.Find(kLogoFile);
  ASSERT_TRUE(file);
  file->sections = {{EFI_SECTION_RAW, logo}};
  SetQuietBoot(QuietBoot::kLogo);
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  // Centred, 60 pixels above the bottom.
  const auto isPrompt = [](const sim::GraphicsAdapter::Area& area) {
    return area.y + area.height == 768 - 60 && area.x * 2 + area.width == 1024;
  };
  EXPECT_THAT(sim::Display().drawn, testing::Contains(testing::Truly(isPrompt)));
  if (shown) {
    // A picture this small stands a little above the middle, where the box of a scaled logo would be.
    const sim::GraphicsAdapter::Area area{(1024 - 100) / 2, size_t(LogoTop(768, 60)), 100, 60};
    EXPECT_THAT(sim::Display().drawn, testing::Contains(area));
  } else {
    // Besides the prompt, only the screen is cleared.
    EXPECT_THAT(sim::Display().drawn,
                testing::Each(testing::AnyOf(testing::Field(&sim::GraphicsAdapter::Area::width, 1024),
                                             testing::Truly(isPrompt))));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LogoFile,
                         testing::Values(LogoFileCase{"grey.jpg", false, true},
                                         LogoFileCase{"grey-restarts.jpg", false, true},
                                         LogoFileCase{"ramp-progressive.jpg", false, false},
                                         LogoFileCase{"grey.jpg", true, false},
                                         LogoFileCase{"ramp.png", false, false}));

}  // namespace
