// Switches the screen between text and graphics, and locks the keyboard.
#pragma once

#include "platform/uefi/types.h"

enum EFI_CONSOLE_CONTROL_SCREEN_MODE : uint32_t { EfiConsoleControlScreenText, EfiConsoleControlScreenGraphics };

struct EFI_CONSOLE_CONTROL_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;
  using Self = EFI_CONSOLE_CONTROL_PROTOCOL*;

  // The last two arguments may be null.
  EFI_STATUS (*GetMode)(Self self, EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, bool* graphicsExists, bool* stdInLocked);
  EFI_STATUS (*SetMode)(Self self, EFI_CONSOLE_CONTROL_SCREEN_MODE mode);
  // No key is delivered until the password has been typed, followed by Enter.
  EFI_STATUS (*LockStdIn)(Self self, const char16_t* password);
};
