/*
 * Tests two board hooks on a simulated machine that is powered on for each test. A pending reset
 * request must reset once with its own type and be cleared; the other hook must clear a single bit
 * behind ports 0x72 and 0x73.
 */
#include <gtest/gtest.h>

#include "gui/pages/board/hook_handlers.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/reset_request.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/machine.h"

namespace {

class BoardHooks : public testing::Test {
 protected:
  BoardHooks() { sim::PowerOn(); }
};

TEST_F(BoardHooks, APendingResetRequestResetsWithItsTypeOnce) {
  for (const auto& [type, expected] : {std::pair<uint8_t, EFI_RESET_TYPE>{0, EfiResetCold}, {1, EfiResetWarm}}) {
    static ResetRequestProtocol request;
    // The object is static and shared by both rounds, so it is filled again in each.
    request = {.pending = 1, .resetType = type};
    EFI_HANDLE handle = nullptr;
    ASSERT_EQ(InstallProtocol(handle, &request), EFI_SUCCESS);
    sim::Observed().reset.reset();
    // A reset does not return to its caller, so the hook runs under the simulator until the
    // machine stops.
    sim::Start([] { ApplyPendingResetRequest(); });
    ASSERT_TRUE(sim::RunUntilStopped());
    EXPECT_EQ(sim::Observed().reset, expected);
    EXPECT_EQ(request.pending, 0);

    // Nothing is pending any more: the logo screen goes on.
    sim::Observed().reset.reset();
    EXPECT_EQ(ApplyPendingResetRequest(), EFI_SUCCESS);
    EXPECT_FALSE(sim::Observed().reset);
    ASSERT_EQ(UninstallProtocol(handle, &request), EFI_SUCCESS);
  }
}

TEST_F(BoardHooks, WithoutTheProtocolNothingResets) {
  EXPECT_EQ(ApplyPendingResetRequest(), EFI_NOT_FOUND);
  EXPECT_FALSE(sim::Observed().reset);
}

TEST_F(BoardHooks, TheCmosFlagIsClearedAndTheOtherBitsKept) {
  auto& ports = sim::Machine().values;
  const auto port = [](uint64_t number) { return std::pair{HardwareSpace::Port, number}; };
  ports[port(0x73)] = 0xA7;
  ClearCmosFlagBeforeReset();
  // The index stays selected; the data goes from 1010 0111 to 1010 0101, so only bit 1 is cleared.
  EXPECT_EQ(ports[port(0x72)], 0x84u);
  EXPECT_EQ(ports[port(0x73)], 0xA5u);
}

}  // namespace
