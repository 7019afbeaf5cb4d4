// Reads one copy of the firmware volume from the flash chip into memory, where the platform dispatches it.
#pragma once

#include <string_view>

#include "board/flash_chip.h"

namespace board {

struct VolumeRead {
  // In pages of their own, which stay allocated: the platform reads the volume where it lies for as long as it runs.
  ByteView volume;
  // Why there is none, when `volume` is empty. Said to the user.
  std::string_view problem;
};

// The volume at the start of `region` when it is whole; the pages are returned when it is not.
VolumeRead ReadWholeVolume(EFI_BLOCK_IO_PROTOCOL& chip, FlashRegion region);

}  // namespace board
