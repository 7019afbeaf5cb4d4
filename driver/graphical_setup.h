// One run of the graphical setup, from taking over the screen to giving it back or resetting the system.
#pragma once

#include "platform/uefi/types.h"

EFI_STATUS RunGraphicalSetup();
