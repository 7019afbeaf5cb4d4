// Exit > "Launch EFI Shell" in the graphical setup: a shell that starts leaves no notice, and one that does not start
// says why.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/browser/special_controls.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/control_events.h"
#include "gui/binding/control_items.h"
#include "gui/binding/page_display.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/images.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/gui_fixture.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Parts of the three notices. The cases tell them apart by address, so a case must name one of
// these arrays and not repeat its text.
constexpr char kNotFound[] = "The EFI shell was not found";
constexpr char kNotStarted[] = "The EFI shell was found but could not be started";
constexpr char kRefused[] = "The Secure Boot is enabled";

class ShellLaunch : public SetupScreens {
 protected:
  ShellLaunch() {
    PowerOn();
    EnterSetup();
  }

  // Finds the entry by what its control does and not by its prompt: the first item of the exit
  // page whose condition has SPECIAL_FLAG_BOOT_FILE_PATHS. Items without a control get an empty
  // condition, which is false, so its store is not read.
  static void LaunchShell() {
    test::OpenPageInShell(FindSetupFormPage(kExitFormId));
    ItemNode* entry = nullptr;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* part = item.descriptor.As<ControlBinding>();
      const SpecialCondition special = part ? ConditionEqValue(*part->control) : SpecialCondition{};
      if (!entry && special && (special.store->attributes & SPECIAL_FLAG_BOOT_FILE_PATHS)) entry = &item;
    });
    ASSERT_TRUE(entry);
    Post([entry] { ActivateControlPart(*entry, {}); });
  }
};

// The image sets the flag through the pointer when its entry runs, so the flag must outlive every
// drive that holds the image.
Bytes Shell(bool* started, EFI_STATUS loadStatus = EFI_SUCCESS) {
  return sim::MakeImage({.entry =
                             [started](EFI_HANDLE) {
                               *started = true;
                               return EFI_SUCCESS;
                             },
                         .loadStatus = loadStatus});
}

TEST_F(ShellLaunch, SaysWhyTheShellDidNotStart) {
  bool started = false;
  // Not an image at all: 512 equal bytes, without the MZ signature that an EFI executable starts
  // with.
  const Bytes damaged(512, 0x5A);
  const struct {
    const char* what;
    std::vector<std::pair<const char16_t*, Bytes>> files;  // one drive for each
    const char* notice;                                    // nullptr: the shell starts
  } cases[] = {
      {"no drive holds it", {{u"\\Readme.txt", Bytes(4, 1)}}, kNotFound},
      {"a good shell in the second folder", {{u"\\EFI\\Tools\\Shell.efi", Shell(&started)}}, nullptr},
      {"a damaged shell, and a drive without one",
       {{u"\\Shell.efi", damaged}, {u"\\Readme.txt", Bytes(4, 1)}},
       kNotStarted},
      {"a shell that Secure Boot refuses, and a damaged one",
       {{u"\\Shell.efi", Shell(&started, EFI_SECURITY_VIOLATION)}, {u"\\Shell.efi", damaged}},
       kRefused},
  };
  std::vector<sim::Disk*> drives;
  for (const auto& [what, files, notice] : cases) {
    // A drive left from the case before would spoil the next one: the good shell of the second
    // case would still be found in the third.
    for (sim::Disk* drive : drives) drive->Detach();
    drives.clear();
    for (size_t i = 0; i < files.size(); ++i) {
      // The index gives each file a drive with a path of its own, so two files of the same name,
      // as in the last case, do not collide.
      drives.push_back(&sim::Disk::Attach(sim::UsbPath(static_cast<uint8_t>(i))));
      drives.back()->Put(files[i].first, files[i].second);
    }
    // All the images share this flag, so a start in an earlier case must not count for this one.
    started = false;
    LaunchShell();
    // Secure Boot's own notice comes first, on the text screen, as for any image that it refuses.
    if (notice == kRefused) Press(u'\r');
    EXPECT_EQ(started, notice == nullptr) << what;
    const std::vector<std::string> shown = test::DisplayedTexts();
    // At most one notice may show. For a shell that starts, notice is nullptr and equals none of
    // the three, so all of them must be absent.
    for (const char* other : {kNotFound, kNotStarted, kRefused}) {
      if (other == notice) {
        EXPECT_THAT(shown, Contains(HasSubstr(other))) << what;
      } else {
        EXPECT_THAT(shown, Not(Contains(HasSubstr(other)))) << what;
      }
    }
    // Closes the notice, so that the next case does not begin under it.
    if (notice) Press(u'\r');
  }
}

}  // namespace
