// The entry points of the board's basic drivers. In the firmware each is an image of its own; host tests call them.
#pragma once

#include "platform/uefi/services.h"

namespace board {

EFI_STATUS BootManagerEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS ConsoleControlEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS DisplayEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS FlashDriverEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS FormsEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS HardwareEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS Ip4ConfigEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS KeyboardEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS KeysEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS LauncherEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS PicturesEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS PointerEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS PppoeLinkEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
EFI_STATUS VariablesEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);

}  // namespace board
