// The board's flash chip, which QEMU presents as a disk in a fixed PCI slot. The firmware volume starts at its first
// byte.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/storage.h"

namespace board {

// Whether a device path leads to the chip or to something on it.
bool IsOnFlashChip(ByteView devicePath);

// Connects the chip and returns it; null when its slot is empty.
EFI_BLOCK_IO_PROTOCOL* OpenFlashChip();

}  // namespace board
