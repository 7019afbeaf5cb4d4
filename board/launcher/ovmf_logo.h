// OVMF has shown its own logo by the time the launcher starts, and has published it as the boot graphics table.
#pragma once

namespace board {

// Takes it off the screen and out of ACPI, where an operating system would find it before ours.
void RemoveOvmfLogo();

}  // namespace board
