// The driver for QEMU's USB tablet, which reports absolute positions.
#pragma once

#include "board/pointer/report_queue.h"

namespace board {

// Drives every tablet that is connected from now on. `deliver` is called at TPL_CALLBACK or above.
EFI_STATUS InstallTabletDriver(EFI_HANDLE image, void (*deliver)(const PointerReport& report));

}  // namespace board
