// Keeps the Boot#### variables in step with the devices that are present.
#pragma once

#include <span>

#include "board/boot_manager/boot_devices.h"

namespace board {

// Appends an option for each device that has none, and removes those that it made for devices that are gone, as well
// as those for OVMF's built-in applications. Other options, and the order, stay as the user or an OS left them.
void RefreshBootOptions(std::span<const BootDevice> devices);

}  // namespace board
