// A reset that another driver asks for, carried out when the logo screen is set up.
#pragma once

#include <cstdint>

#include "platform/uefi/types.h"

struct ResetRequestProtocol {
  static constexpr EFI_GUID kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  uint8_t pending;
  uint8_t resetType;  // an EFI_RESET_TYPE; 0 is a cold reset
};
static_assert(sizeof(ResetRequestProtocol) == 2);
