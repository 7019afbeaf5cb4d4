// The shell's tabs under the arrows, also while the page of the last one slides in.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/setup/setup_forms.h"
#include "gui/binding/form_navigation.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "tests/firmware/keyboard.h"
#include "tests/support/gui_fixture.h"

namespace {

using namespace std::chrono_literals;

class ShellTabsTest : public SetupScreens {
 protected:
  ShellTabsTest() {
    PowerOn();
    EnterSetup();
    Post(ShowAdvancedShell);
  }
};

// Each arrow comes while the page that the one before opened is still sliding in beside the one that fades out.
TEST_F(ShellTabsTest, EachArrowMovesOneTabWhilePagesSlide) {
  struct Road {
    uint16_t from;
    EFI_SCAN_CODE key;
    uint16_t to;
  };
  for (const Road& road : {Road{kExitFormId, SCAN_LEFT, kMonitorFormId}, {kStartFormId, SCAN_RIGHT, kMonitorFormId}}) {
    Post([&] { FocusShellTab(road.from); });
    Wait(1s);
    for (int press = 0; press < 3; ++press) {
      sim::Keys().Press(road.key);
      Wait(200ms);
    }
    Wait(1s);
    EXPECT_EQ(CurrentFormId, road.to) << "from form " << road.from;
  }
}

}  // namespace
