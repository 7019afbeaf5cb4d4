// The pieces of the board's hardware driver.
#pragma once

#include "platform/uefi/types.h"

namespace board {

// The processor and chipset registers that QEMU lacks.
EFI_STATUS InstallChipset();

// Temperatures, voltages and fan speeds.
EFI_STATUS InstallMonitor();

}  // namespace board
