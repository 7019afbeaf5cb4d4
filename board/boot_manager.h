// How the launcher hands the machine to the boot manager, once every driver of the volume has started.
#pragma once

#include "platform/uefi/types.h"

namespace board {

struct BootManagerProtocol {
  static constexpr EFI_GUID kGuid = "1F9D7A34-C865-4B12-A0E7-5D3B88C6F421"_guid;

  // Returns only when there is no POST manager to call.
  EFI_STATUS (*Run)();
};

}  // namespace board
