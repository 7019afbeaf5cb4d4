// The board's settings as they stand in setup, before they are saved.
#pragma once

#include "platform/base/protocol.h"
#include "platform/protocols/setup_helper.h"

namespace board {

// Null while setup is not running.
template <typename Store>
Store* Edited() {
  const auto* setup = LocateProtocol<BrixSetupHelperProtocol>();
  void* data = nullptr;
  uint64_t size = 0;
  if (!setup || EFI_ERROR(setup->FindCachedVariable(Store::kId.name, &Store::kId.guid, &data, &size))) return nullptr;
  return size < sizeof(Store) ? nullptr : static_cast<Store*>(data);
}

}  // namespace board
