// Brings the GUI runtime up for one visit to the graphical setup, and takes it down again.
#pragma once

#include "platform/uefi/types.h"

// Sets the screen mode, takes the pointer, loads the picture set and the fonts, and builds the root elements.
// EFI_NOT_FOUND without Graphics Output or a pointer device; EFI_ALREADY_STARTED while it is up.
EFI_STATUS StartGui();

// Clears the screen and releases all that StartGui took, with every element and control made since.
void ShutdownGui();

bool IsGuiRunning();
