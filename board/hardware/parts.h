// The pieces of the board's hardware driver.
#pragma once

#include "platform/uefi/types.h"

namespace board {

// The processor and chipset registers that QEMU lacks.
EFI_STATUS InstallChipset();

// Temperatures, voltages and fan speeds.
EFI_STATUS InstallMonitor();

// The fan controller's registers, and its answer to a request for calibration.
EFI_STATUS InstallFanController();

// The profiles of the memory modules.
EFI_STATUS InstallMemoryProfiles();

// A reset that the memory needs after its clock changed.
EFI_STATUS InstallResetRequest();

// The version texts of the firmware.
EFI_STATUS InstallFirmwareVersion();

}  // namespace board
