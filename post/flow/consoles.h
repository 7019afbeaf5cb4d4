// Watches the consoles arrive, and starts the POST screen once they are all there.
#pragma once

#include "platform/protocols/post_screen_delegate.h"

struct EFI_CONSOLE_CONTROL_PROTOCOL;

inline SharedPostFlags PostFlags{};
inline bool& PostScreenStarted = PostFlags.postScreenStarted;

// Consoles that are already present are noticed before this returns.
EFI_STATUS RegisterConsoleNotifications();

// Sets GraphicsOutput, but only when a real display stands behind the protocol.
void LocateGraphicsOutput();

bool IsGraphicsConsolePresent();
EFI_CONSOLE_CONTROL_PROTOCOL* NoticedConsoleControl();
