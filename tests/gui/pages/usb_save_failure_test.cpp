// What the screen capture and the user profiles say when a file cannot be saved to the stick, in setup, with a stick
// of its own for each case.
#include <gmock/gmock.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/browser/browser.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/user_profile.h"
#include "platform/base/text.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/disk.h"
#include "tests/gui/pages/shown_texts.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

using testing::Contains;
using testing::StartsWith;

struct Fault {
  const char* what;
  void (*cause)(sim::Disk&);
};
constexpr Fault kGoodStick{"a good stick", [](sim::Disk&) {}};
constexpr Fault kNoNewFiles{"a file system that cannot create files",
                            [](sim::Disk& disk) { disk.createFault = EFI_UNSUPPORTED; }};
constexpr Fault kFailingWrites{"a failing write", [](sim::Disk& disk) { disk.writeFault = EFI_DEVICE_ERROR; }};
constexpr Fault kFullStick{"a full stick", [](sim::Disk& disk) { disk.capacity = 64; }};
constexpr Fault kWriteProtected{"a write-protected stick", [](sim::Disk& disk) { disk.media.ReadOnly = true; }};

constexpr char kNtfs[] = "USB flash drive with NTFS format is not supported.";
constexpr char kWriteProtectedText[] = "USB flash drive is write-protected.";

// What the board hands out as its profile.
ProfileResult ExportProfile(ProfileMode mode, uint64_t* size, void** data) {
  static uint8_t profile[60] = {'B', 'X'};
  if (mode != ProfileMode::kExport) return ProfileResult::kDamaged;
  *size = sizeof profile;
  *data = profile;
  return ProfileResult::kDone;
}

class UsbSaveFailure : public SetupScreens {
 protected:
  UsbSaveFailure() {
    PowerOn();
    EnterSetup();
  }

  // A stick with the fault, which holds an earlier profile; the one before it is gone.
  sim::Disk& Plug(const Fault& fault) {
    if (stick_) stick_->Detach();
    stick_ = &sim::Disk::Attach(sim::UsbPath());
    stick_->Put(u"\\OLD.CMO", Bytes(10, 1));
    fault.cause(*stick_);
    return *stick_;
  }

  sim::Disk* stick_ = nullptr;
};

TEST_F(UsbSaveFailure, TheScreenCaptureSaysWhyThePictureIsNotSaved) {
  constexpr char kFailed[] = "Screen Capture Failed";
  constexpr char kNoRoom[] = "USB flash drive is out of resources.";
  const struct {
    Fault fault;
    const char* title;
    const char* message;
  } cases[] = {
      {kGoodStick, "Screen Capture Successfully", "Image saved in fs0:\\"},
      {kNoNewFiles, kFailed, kNtfs},
      {kFailingWrites, kFailed, kNoRoom},
      {kFullStick, kFailed, kNoRoom},
      {kWriteProtected, kFailed, kWriteProtectedText},
  };
  for (const auto& [fault, title, message] : cases) {
    Plug(fault);
    Press(SCAN_F12);
    Press(u'\r');  // the first drive, which is the only one
    const std::vector<std::string> shown = test::ShownTexts();
    EXPECT_THAT(shown, Contains(title)) << fault.what;
    EXPECT_THAT(shown, Contains(StartsWith(message))) << fault.what;
    Press(u'\r');
  }
}

// F2 saves the profile and Ctrl+F2 the settings as text; a failed save leaves an earlier profile of the name as it was.
TEST_F(UsbSaveFailure, TheProfileDialogSaysWhyAFileIsNotSaved) {
  constexpr char kNotSaved[] = "BRIX User Profile failed to save the profile.";
  const struct {
    Fault fault;
    const char* message;
  } cases[] = {
      {kGoodStick, "BIOS settings saved: fs0:\\"},
      {kNoNewFiles, kNtfs},
      {kFailingWrites, kNotSaved},
      {kFullStick, kNotSaved},
      {kWriteProtected, kWriteProtectedText},
  };
  for (const auto& [fault, message] : cases) {
    for (const uint32_t modifiers : {0u, uint32_t{EFI_LEFT_CONTROL_PRESSED}}) {
      const sim::Disk& stick = Plug(fault);
      Post([] { LaunchUserProfile(ExportProfile); });
      Press(SCAN_F2, modifiers);
      Type(u"old\r");
      const std::vector<std::string> shown = test::ShownTexts();
      EXPECT_THAT(shown, Contains(StartsWith(message))) << fault.what << (modifiers ? ", as text" : "");
      Press(u'\r');
      Press(SCAN_ESC);
      Press(u'\r');  // yes, leave
      const bool replaced = std::string_view(message).starts_with("BIOS settings saved") && modifiers == 0;
      EXPECT_EQ(stick.Get(u"\\OLD.CMO").value_or(Bytes()).size(), replaced ? 60u : 10u) << fault.what;
    }
  }
}

}  // namespace
