// The protocols through which the boot manager and other drivers reach the power-on flow and its screens.
#pragma once

#include "platform/protocols/post_manager.h"

// The graphical setup replaces some of the operations while it runs. Code that wants its popups to suit either screen
// calls them through this table.
extern PostManagerProtocol PostManager;

extern BootLogoStatusProtocol BootLogoStatus;

// Off while setup, entered from the power-on flow, owns the screen.
inline bool PostMessagesEnabled = true;

EFI_STATUS DisplayPostMessage(const char16_t* message);
EFI_STATUS DisplayGraphicsText(const char16_t* text, int64_t x, int64_t y, Placement placement,
                               EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground, EFI_GRAPHICS_OUTPUT_BLT_PIXEL background);
EFI_STATUS AdvanceProgressBar();
