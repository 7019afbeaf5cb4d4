// Starts the board's drivers and ours on the simulated firmware, as the launcher does, and keeps what the engine shows:
// its message boxes reach a stand-in for the graphical popups.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/types.h"

namespace test {

struct ShownBox {
  std::u16string title;
  std::u16string message;
};

// Powers on with the board's variables and forms. Variables that a test stored before are kept. Once per process.
void PowerOnBoard();
// The driver's entry point. Without its setup data the driver's own file lacks that section.
EFI_STATUS StartDriver(bool withSetupData = true);
// Both, then the merge of every form set and the caches, as the first entry into setup does.
EFI_STATUS EnterSetup();

// The message boxes shown so far.
std::vector<ShownBox>& Boxes();

}  // namespace test
