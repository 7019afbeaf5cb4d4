// Starting an operating system's boot manager from a fixed disk, when the board's loader policy asks for it.
#pragma once

#include "platform/uefi/types.h"

// Tells the policy that setup is being entered.
EFI_STATUS NotifyOsLoaderPolicyAtSetup();
// Starts the boot manager from each fixed disk that has it, when the policy asks for that.
EFI_STATUS LaunchOsLoaderFromDisk();
