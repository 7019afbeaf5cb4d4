// The screen between the arrival of the consoles and the boot: the logo, or the text screen with the POST messages.
#pragma once

#include "platform/uefi/types.h"

inline bool LogoShown = false;

// Also asks for the boot password and starts polling for hot keys.
void InitPostScreen();

// Draws the text screen.
void RedrawPostScreen();

// Takes the logo off the display, and tells the operating system so.
void EraseLogo();

// Handles HOOK_INIT_COMPLETE.
EFI_STATUS InitPostMessageArea();
