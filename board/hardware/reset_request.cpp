// The memory is trained for the clock it runs at. When a saved setting changed that clock, the board asks for one warm
// reset at the logo screen, so that the modules come up trained for the new clock.

#include "platform/protocols/reset_request.h"
#include "board/hardware/operating_point.h"
#include "board/hardware/parts.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/uefi/services.h"

namespace board {
namespace {

constexpr VariableId kTrainedClock{u"MemoryTrainedClock", "B7A3C9E2-5D41-4F8A-9E26-3C1D7B0A4E58"_guid};

ResetRequestProtocol request;

}  // namespace

EFI_STATUS InstallResetRequest() {
  const uint32_t clock = Operating().memoryClock;
  const auto trained = ReadVariableAs<uint32_t>(kTrainedClock);
  if (trained != clock) {
    WriteVariableAs(kTrainedClock, EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS, clock);
    // A board that has never trained its memory has nothing to train again.
    if (trained) request = {.pending = 1, .resetType = EfiResetWarm};
  }
  return InstallProtocol(&request);
}

}  // namespace board
