// The texts of the board's forms that are known only at run time.
#pragma once

#include "platform/uefi/hii.h"

namespace board {

// The model, the version, the processor and the memory.
void ShowBoardFacts(EFI_HII_HANDLE forms);

// False when `question` is no reading of the hardware monitor.
bool ShowReading(EFI_HII_HANDLE forms, EFI_QUESTION_ID question);

}  // namespace board
