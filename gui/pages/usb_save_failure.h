// What the user is told when a file could not be saved to a USB drive.
#pragma once

#include <optional>

#include "gui/pages/upcalls.h"
#include "platform/uefi/ifr.h"

// Nothing when the file was saved. `notWritten` is the caller's own text for contents that could not be written whole;
// a drive on which no file can be created, and one that is write-protected, have texts of their own.
std::optional<EFI_STRING_ID> UsbSaveFailure(const WriteResult& result, EFI_STRING_ID notWritten);
