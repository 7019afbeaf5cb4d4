// Where the firmware's dispatcher enters the driver.
#pragma once

#include "platform/uefi/services.h"

// Makes the driver the firmware's POST manager and form browser. After a failure nothing of it stays registered, so
// the image can be unloaded.
EFI_STATUS DriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
