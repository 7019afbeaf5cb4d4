// How the on-screen keyboard types: the board's key driver delivers these keys like those of the real keyboard.
#pragma once

#include "platform/uefi/console.h"

namespace board {

struct KeyInjectionProtocol {
  static constexpr EFI_GUID kGuid = "6E0B52C7-41A9-4D3E-B8F4-97C25A1D3E60"_guid;

  // EFI_OUT_OF_RESOURCES when the queue is full.
  EFI_STATUS (*PushKey)(EFI_INPUT_KEY key);
};

}  // namespace board
