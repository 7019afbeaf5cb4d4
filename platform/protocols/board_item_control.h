// The variable with which a board switches optional features of the screens on and off.
#pragma once

#include "platform/uefi/types.h"

struct BoardItemControl {
  static constexpr const char16_t* kName = u"SIBoardItemControl";
  static constexpr EFI_GUID kGuid = "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid;

  uint8_t reserved0;
  uint8_t bootMenuKey;  // F8 on the dashboard opens the boot menu
  uint8_t reserved1[5];
  uint8_t setupPrompt;  // the logo screen says how to enter setup
  uint8_t reserved2;
  uint8_t plainLayout;  // setup and the flash utility go without the board maker's logo
  uint8_t reserved3[11];
  uint8_t drivePasswords;
  uint8_t reserved4[2];
  uint8_t onlineUpdate;
  uint8_t reserved5[10];
};
static_assert(sizeof(BoardItemControl) == 35 && offsetof(BoardItemControl, setupPrompt) == 7 &&
              offsetof(BoardItemControl, drivePasswords) == 21 && offsetof(BoardItemControl, onlineUpdate) == 24);
