// The board's flash chip, which QEMU presents as a disk in a fixed PCI slot, and how its bytes are laid out.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/storage.h"

namespace board {

// Whether a device path leads to the chip or to something on it.
bool IsOnFlashChip(ByteView devicePath);

// Connects the chip and returns it; null when its slot is empty.
EFI_BLOCK_IO_PROTOCOL* OpenFlashChip();

struct FlashRegion {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The chip holds the firmware volume twice, one copy in each half. Updates write the lower half, which begins at the
// chip's first byte. The upper half is the recovery copy, which only the factory writes: the launcher starts from it
// when the lower half holds no whole volume, as after a power cut in the middle of an update.
struct FlashLayout {
  FlashRegion main;
  FlashRegion recovery;
};
FlashLayout LayoutOf(const EFI_BLOCK_IO_MEDIA& media);

}  // namespace board
