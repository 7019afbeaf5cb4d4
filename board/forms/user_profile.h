// The tool that saves the board's settings to a USB drive and loads them from one.
#pragma once

#include "platform/uefi/types.h"

namespace board {

// Runs the profile dialog of setup. EFI_NOT_READY outside setup.
EFI_STATUS LaunchProfileTool();

}  // namespace board
