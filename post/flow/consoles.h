// Watches the consoles arrive, and starts the POST screen once they are all there.
#pragma once

#include "platform/protocols/post_screen_delegate.h"

struct EFI_CONSOLE_CONTROL_PROTOCOL;

inline SharedPostFlags PostFlags{};
inline bool& PostScreenStarted = PostFlags.postScreenStarted;

// Consoles that are already present are noticed before this returns.
EFI_STATUS RegisterConsoleNotifications();

// The first handle that has Graphics Output and is a device; null when there is none.
EFI_HANDLE FindDisplayHandle();
// Sets GraphicsOutput, but only when there is such a device.
void LocateGraphicsOutput();

bool IsGraphicsConsolePresent();
EFI_CONSOLE_CONTROL_PROTOCOL* NoticedConsoleControl();
