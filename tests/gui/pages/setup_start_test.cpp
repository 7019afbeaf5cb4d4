// Setup starts on the dashboard and builds the advanced shell behind it in the first passes that read no input. A key
// read before then finds no shell; F7 builds it on the spot.
#include <gtest/gtest.h>

#include "engine/browser/browser.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "gui/runtime/theme.h"
#include "platform/base/byte_writer.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_flow.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/keyboard.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"
#include "tests/support/gui_fixture.h"

namespace {

// Lit in the accent colour under the focused tab of the shell.
constexpr gfx::Point kShellTabMark{300, 110};

class SetupStartTest : public testing::Test, public GuiUser {
 protected:
  SetupStartTest() {
    InstallGuiDevices();
    EXPECT_EQ(test::StartDriver(), EFI_SUCCESS);
    BuildLanguageList();
  }
  ~SetupStartTest() override {
    EXPECT_TRUE(sim::RunUntil([] {
      GetApplication().RequestExit();
      GetApplication().RequestModalExit();
      return sim::Stopped();
    }));
  }

  // A key pressed before setup starts is read in the pass that draws its first frame.
  static void StartSetupWithKey(EFI_SCAN_CODE key) {
    sim::Keys().Press(key);
    sim::Start([] { RunSetup(); });
    Settle();
  }

  static bool ShowsTheShellOnItsStartTab() {
    return ShellRoot.IsDisplayed() && CurrentFormPage && CurrentFormPage == FindFormPageByFormId(kStartFormId) &&
           ScreenPixel(kShellTabMark.x, kShellTabMark.y) == (theme::kAccent | gfx::kBlack);
  }
};

// A boot flow that chose a page opens setup at it, in the advanced mode, where setup would otherwise start on the
// dashboard: the board's main page when an operating system asked for the firmware's screens, and another driver's
// page, which only the forms that setup merges at its entry hold.
struct FlowPageCase {
  const char* name;
  BootFlowCode flow;
  EFI_GUID formSet;
  uint16_t formId;
};

constexpr EFI_GUID kStayFormSet = "3C5E8A21-7D94-4B06-A1F3-92D7E4B05C68"_guid;

class FlowStartPage : public SetupStartTest, public testing::WithParamInterface<FlowPageCase> {};

TEST_P(FlowStartPage, IsTheFirstPage) {
  constexpr uint8_t kClassCode = 3;
  constexpr uint16_t kStayInSetupClass = 0xF00C;
  test::Ifr forms;
  forms.FormSet(kStayFormSet, 1)
      .Raw(EFI_IFR_GUID_OP, ByteWriter().Bytes(BytesOf(kStayFormSet)).U8(kClassCode).U16(kStayInSetupClass).Take())
      .Form(1, 2)
      .Text(3)
      .End()
      .End();
  const test::FormDriver driver(forms, {u"Notice", u"Please wait", u"A notice"}, kStayFormSet);
  WriteVariableAs({kBootFlowName, kBootFlowGuid}, kVolatileBootOnly, GetParam().flow);
  sim::Start([] { RunSetup(); });
  Settle();
  ASSERT_TRUE(ShellRoot.IsDisplayed());
  EXPECT_EQ(CurrentFormId, GetParam().formId);
  ASSERT_TRUE(GetPageInfo(CurrentFormPageNumber));
  EXPECT_EQ(GetPageInfo(CurrentFormPageNumber)->FormSetGuid(), GetParam().formSet);
}

INSTANTIATE_TEST_SUITE_P(Flows, FlowStartPage,
                         testing::Values(FlowPageCase{"FirmwareUi", BootFlowCode::kFirmwareUi, kSetupFormSetGuid,
                                                      kStartFormId},
                                         FlowPageCase{"StayInSetup", BootFlowCode::kStayInSetup, kStayFormSet, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupStartTest, TheShellIsBuiltBehindTheDashboardAndShownByF7) {
  sim::Start([] { RunSetup(); });
  Settle();
  ASSERT_TRUE(DashboardRoot.IsDisplayed());
  ASSERT_TRUE(sim::RunUntil([] { return ShellRoot && ShellRoot->widget; })) << "built in the passes without input";
  Settle();
  ASSERT_TRUE(DashboardRoot.IsDisplayed());
  EXPECT_NE(ScreenPixel(kShellTabMark.x, kShellTabMark.y), theme::kAccent | gfx::kBlack) << "and kept behind";

  Press(SCAN_F7);
  EXPECT_TRUE(ShowsTheShellOnItsStartTab());
  Press(SCAN_F7);
  EXPECT_TRUE(DashboardRoot.IsDisplayed());
}

TEST_F(SetupStartTest, F7BeforeTheShellIsBuiltBuildsItAndShowsIt) {
  StartSetupWithKey(SCAN_F7);
  EXPECT_TRUE(ShowsTheShellOnItsStartTab());
}

// As the start page's Setup tile enters setup again, within the same run.
TEST_F(SetupStartTest, EachEntryOpensTheShellOnItsStartTabAgain) {
  sim::Start([] { RunSetup(); });
  Settle();
  Press(SCAN_F7);
  ASSERT_TRUE(ShowsTheShellOnItsStartTab());
  Press(SCAN_RIGHT);
  ASSERT_NE(CurrentFormPage, FindFormPageByFormId(kStartFormId)) << "on the next tab";

  Post([] { StartSetupPages(); });
  ASSERT_TRUE(DashboardRoot.IsDisplayed());
  Press(SCAN_F7);
  EXPECT_TRUE(ShowsTheShellOnItsStartTab());
}

// F10 and Enter typed at once with the keys meant for what comes after setup: those are still queued when it ends.
TEST_F(SetupStartTest, TheKeysTypedBehindTheSaveStayForTheBoot) {
  sim::Start([] { RunSetup(); });
  Settle();
  Press(SCAN_F10);
  sim::Keys().Type(u"\rab");
  ASSERT_TRUE(sim::RunUntilStopped());
  std::u16string left;
  for (EFI_INPUT_KEY key; !EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key));) left += key.UnicodeChar;
  EXPECT_EQ(left, u"ab");
}

// Every other key that does something in the shell or on the dashboard, read while there is no shell yet; the shell
// then shows as it always does.
class KeyBeforeTheShell : public SetupStartTest, public testing::WithParamInterface<EFI_SCAN_CODE> {};

TEST_P(KeyBeforeTheShell, LeavesTheShellToBeShown) {
  StartSetupWithKey(GetParam());
  EXPECT_TRUE(sim::Keys().Empty());
  Post([] {
    // Whatever the key opened gives way, as it does to a click on the dashboard's button.
    if (!DashboardRoot.IsDisplayed() && !ShellRoot.IsDisplayed()) ClosePopupPage();
    if (!ShellRoot.IsDisplayed()) ShowAdvancedShell();
  });
  EXPECT_TRUE(ShowsTheShellOnItsStartTab());
}

INSTANTIATE_TEST_SUITE_P(SetupStartTest, KeyBeforeTheShell,
                         testing::Values(SCAN_F1, SCAN_F2, SCAN_F3, SCAN_F5, SCAN_F6, SCAN_F9, SCAN_F10, SCAN_ESC));

}  // namespace
