// Asking drivers about the health of their devices, and repairing them.
#pragma once

#include <optional>
#include <string>

#include "engine/setup/setup_data.h"
#include "platform/uefi/driver_model.h"

// A name with the state of health; nothing when there is no such driver, or no such controller of the current driver.
std::optional<std::u16string> GetDriverHealthDriverText(size_t driver);
std::optional<std::u16string> GetDriverHealthControllerText(size_t controller);

// Lists the devices of a driver, and tells the forms how many there are.
EFI_STATUS CountDriverHealthControllers(size_t driver);
void RepairDriverHealthController(const ControlRecord& control, size_t controller);

// At most the first fifteen, in one message box. The list ends with a null HII handle.
void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* messages);

// EFI_SUCCESS when the device's driver reports it healthy, after a repair if it needed one.
EFI_STATUS RepairBootDeviceDriverHealth(const EFI_DEVICE_PATH_PROTOCOL* path);
