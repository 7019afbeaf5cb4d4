// The confirm dialog over the pages that ask it something: Esc answers as its "Cancel" does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/setup/setup_data.h"
#include "generated/strings.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/confirm_dialog.h"
#include "gui/pages/shell.h"
#include "tests/support/gui_fixture.h"

namespace {

// Takes four pages through one round trip: show the page, make it ask, press Esc, and check that
// the same page is displayed again. The fixture powers on, enters setup and shows the shell first,
// and each round starts from there. DisplayedPage tells the states apart, as it no longer names
// the asking page while the question is in front.
class ConfirmDialogTest : public SetupScreens {
 protected:
  ConfirmDialogTest() {
    PowerOn();
    EnterSetup();
    Post(ShowAdvancedShell);
  }

  // Knows the dialog by its content, not by a root pointer: one secret text field among the
  // displayed items is enough.
  static bool ShowsPasswordEntries() {
    bool entries = false;
    DisplayedPage->ForEach([&](ItemNode& item) {
      const auto* field = item.descriptor.As<TextFieldBinding>();
      entries |= field && field->secret;
    });
    return entries;
  }
};

TEST_F(ConfirmDialogTest, EscGoesBackToThePageThatAsked) {
  const std::vector<const ControlRecord*> controls = LiveControls();
  const auto password = std::ranges::find_if(
      controls, [](const ControlRecord* control) { return control->kind == CONTROL_KIND_PASSWORD; });
  ASSERT_NE(password, controls.end()) << "the board has a password question";
  const ControlRecord& question = **password;

  const auto pressEsc = [] { Press(SCAN_ESC); };
  struct Case {
    const char* page;
    std::function<void()> show;
    std::function<void()> ask;
    std::function<bool()> isShown;
  };
  // The shell's show step is empty because the shell is already up when its round begins.
  const Case cases[] = {
      {"the boot-priority page", [] { ShowPage(BootPriorityPageRoot); }, pressEsc,
       [] { return DisplayedPage == BootPriorityPageRoot; }},
      {"the boot-menu page", [] { ShowPage(BootMenuPageRoot); }, pressEsc,
       [] { return DisplayedPage == BootMenuPageRoot; }},
      {"the password dialog", [&] { OpenPasswordDialog(question); },
       [] { Post([] { ShowConfirmDialog(MSGBOX_CLEAR_OLD_PASSWORD, CONFIRM_CLEAR_PASSWORD); }); },
       ShowsPasswordEntries},
      {"the shell", [] {}, pressEsc, [] { return DisplayedPage == ShellRoot; }},
  };
  for (const Case& road : cases) {
    Post(road.show);
    ASSERT_TRUE(road.isShown()) << road.page;
    // Called directly, unlike show, because each ask does its own Post or Press.
    road.ask();
    ASSERT_FALSE(road.isShown()) << road.page << " asks";
    // Where Esc raised the question, this is the second Esc, which answers it.
    Press(SCAN_ESC);
    EXPECT_TRUE(road.isShown()) << road.page;
    Post(ShowAdvancedShell);
  }
}

}  // namespace
