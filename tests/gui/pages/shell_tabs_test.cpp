// The shell's tabs under the arrows, also while the page of the last one slides in.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/item_node.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "tests/firmware/keyboard.h"
#include "tests/support/gui_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kFansFormId = 10040;  // the board's fan control, linked under the readings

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

// The monitor's readings are what the board measures: nothing to choose, by pointer or by key.
TEST_F(ShellTabsTest, AReadingOnTheMonitorTabOpensNothing) {
  Post([] { FocusShellTab(kMonitorFormId); });
  Wait(1s);
  ASSERT_EQ(CurrentFormId, kMonitorFormId);
  std::vector<CElement*> readings;
  CurrentFormPage->ForEach([&](ItemNode& item) {
    const auto* binding = item.descriptor.As<ControlBinding>();
    if (binding && binding->control->kind == CONTROL_KIND_ONE_OF &&
        item.descriptor.itemClass == ITEM_CLASS_CONTROL_VALUE && item.Element())
      readings.push_back(item.Element());
  });
  ASSERT_EQ(readings.size(), 10u);
  for (size_t row = 0; row < readings.size(); ++row) {
    Click(readings[row]);
    Settle();
    // An open list stops the refreshes.
    EXPECT_TRUE(ItemRefreshEnabled) << "a list opened on reading " << row;
    if (!ItemRefreshEnabled) Press(SCAN_ESC);
    EXPECT_EQ(CurrentFormId, kMonitorFormId) << row;
    EXPECT_NE(GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused), readings[row]) << row;
  }
  // The keys go from the tab past the readings to the link to the fans.
  Post([] { FocusShellTab(kMonitorFormId); });
  Wait(1s);
  Press(SCAN_DOWN);
  Press(u'\r');
  Wait(1s);
  EXPECT_EQ(CurrentFormId, kFansFormId);
}

}  // namespace
