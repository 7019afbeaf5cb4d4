// Tells the legacy BIOS in which order to try its devices, just before it is asked to boot.
#pragma once

#include "post/boot/boot_options.h"

// By the group options in `order`, or by this option alone when that is empty.
void SetBbsPrioritiesForOption(const BootOptionRecord& option, std::span<const uint16_t> order);

// One device of a group first, then all others by the stored orders.
EFI_STATUS SetBbsPriorityForDevice(const BootOptionRecord& group, size_t device);
