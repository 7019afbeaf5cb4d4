// Asking drivers about the health of their devices, and repairing them.
#pragma once

#include "engine/setup/setup_data.h"
#include "platform/uefi/device_path.h"

EFI_STATUS CountDriverHealthControllers(size_t driver);
void RepairDriverHealthController(const ControlRecord& control, size_t controller);

// EFI_SUCCESS when the device's driver reports it healthy, after a repair if it needed one.
EFI_STATUS RepairBootDeviceDriverHealth(const EFI_DEVICE_PATH_PROTOCOL* path);
