#include "gui/pages/board/board_settings.h"

#include "platform/base/protocol.h"
#include "platform/protocols/setup_helper.h"

MutableByteView FindCachedBytes(const VariableId& variable) {
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  void* data = nullptr;
  uint64_t size = 0;
  if (!helper || EFI_ERROR(helper->FindCachedVariable(variable.name, &variable.guid, &data, &size))) return {};
  return {static_cast<uint8_t*>(data), size};
}

bool IsPageAnimationEnabled() {
  const auto* setup = FindCached<SetupVariable>();
  return setup && !setup->noPageAnimation;
}
