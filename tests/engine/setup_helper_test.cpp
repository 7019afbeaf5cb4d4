// The protocol through which the board's drivers reach the values being edited, and what it answers when setup holds
// none or cannot show anything.
#include <gtest/gtest.h>

#include "driver/setup_helper.h"
#include "engine/browser/browser.h"
#include "engine/vars/cache.h"
#include "platform/base/protocol.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/setup_helper.h"
#include "tests/engine/engine_fixture.h"
#include "tests/firmware/clock.h"

namespace {

using SetupHelperTest = EngineTest;

TEST_F(SetupHelperTest, FindsOnlyValuesThatSetupHolds) {
  EnterSetup();
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  const VariableId& setup = SetupVariable::kId;
  void* data = nullptr;
  uint64_t size = 0;
  ASSERT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_SUCCESS);
  EXPECT_EQ(data, CurrentValueCache[SETUP_VAR_SETUP].data());
  EXPECT_EQ(size, CurrentValueCache[SETUP_VAR_SETUP].size());

  // A variable that storage lacks, and then no values at all: the pointer is left as it was.
  void* const untouched = &size;
  CurrentValueCache[SETUP_VAR_SETUP].clear();
  data = untouched;
  EXPECT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_NOT_FOUND);
  EXPECT_EQ(data, untouched);
  BrowserTeardown(EFI_SUCCESS);
  EXPECT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_NOT_READY);
  EXPECT_EQ(data, untouched);
}

// Outside the graphical setup nothing would draw the box, and nothing could close it.
TEST_F(SetupHelperTest, ANoticeBoxOutsideSetupIsRefused) {
  EnterSetup();
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  char16_t input[8] = u"kept";
  uint64_t result = 1;
  sim::Start([&] { result = helper->ShowNoticeBox(nullptr, 0, 0, input, 7); });
  ASSERT_TRUE(sim::RunUntilStopped(std::chrono::seconds(5)));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(std::u16string(input), u"kept");
}

}  // namespace
