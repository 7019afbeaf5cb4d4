// Lets other drivers learn which hot key was pressed during the power-on self test.
#pragma once

#include "platform/protocols/boot_flow.h"

struct PostKeyStateProtocol {
  static constexpr EFI_GUID kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  // Polls the keyboard first. EFI_NOT_READY while no key has asked for anything.
  EFI_STATUS (*GetPostKeyState)(bool* enterSetup, BootFlowCode* flow);
  // For a driver that is about to read keys itself.
  EFI_STATUS (*StopPostHotKeyTimer)();
  void (*HddSecurityBeforeBoot)();
};
