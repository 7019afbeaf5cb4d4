// Copies status codes and debug text to QEMU's debug console, which ./dev run keeps as debug.log.
#pragma once

namespace board {

void StartDebugLog();

}  // namespace board
