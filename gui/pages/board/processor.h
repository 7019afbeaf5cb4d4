// What kind of processor the board carries.
#pragma once

#include <cstdint>

struct BoardStraps {
  uint8_t ProcessorTypeCode = 0;
  bool highBit = false;
};

// All zero on a board that does not tell.
BoardStraps ReadBoardStrapRegister();

bool IsCpuSignature800F80();

// Opens or closes the legacy BIOS area, 0xE0000 to 0xFFFFF, for writing.
void ToggleFixedMtrrDramAccess(bool enable);
