// The choice of a memory profile is a setting like any other: it is stored by a save and applies from the next start.

#include "board/edited.h"
#include "board/hardware/operating_point.h"
#include "board/hardware/parts.h"
#include "generated/board_forms.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/protocols/board_feature.h"

namespace board {
namespace {

BoardFeatureProtocol protocol;

void GetSelection(uint8_t* index) {
  const auto* settings = Edited<forms::Overclocking>();
  if (!settings || settings->memoryProfile >= std::size(kMemoryProfiles)) {
    *index = BoardFeatureProtocol::kNoSelection;
    return CopyToField(protocol.description, u"Disabled");
  }
  *index = settings->memoryProfile;
  const auto [clock, casLatency, voltage] = kMemoryProfiles[*index];
  CopyToField(protocol.description,
              Format(u"DDR4-%d CL%d %d.%02dV", clock, casLatency, voltage / 1000, voltage % 1000 / 10));
}

void Select(uint8_t index) {
  if (auto* settings = Edited<forms::Overclocking>()) {
    settings->memoryProfile = index < std::size(kMemoryProfiles) ? index : BoardFeatureProtocol::kNoSelection;
  }
  GetSelection(&index);
}

}  // namespace

EFI_STATUS InstallMemoryProfiles() {
  protocol.GetSupport = []() -> uint8_t {
    return BoardFeatureProtocol::kFirstProfile | BoardFeatureProtocol::kSecondProfile;
  };
  protocol.Select = Select;
  protocol.GetSelection = GetSelection;
  return InstallProtocol(&protocol);
}

}  // namespace board
