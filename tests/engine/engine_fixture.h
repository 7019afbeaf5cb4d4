// Starts the board's drivers and ours on the simulated firmware, as the launcher does, and watches what the engine
// shows: its message boxes reach a stand-in for the graphical popups.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/setup/setup_data.h"
#include "platform/base/variable.h"
#include "tests/firmware/variables.h"
#include "tests/support/forms_builder.h"

struct ShownBox {
  std::u16string title;
  std::u16string message;
};

class EngineTest : public testing::Test {
 public:
  // Powers on with the board's variables and forms. The variables already in sim::Variables() are kept.
  static void PowerOnBoard();
  // The driver's entry point. Without its setup data the driver's own file lacks that section.
  static EFI_STATUS StartDriver(bool withSetupData = true);
  // Both, then the merge of every form set and the caches, as the first entry into setup does.
  static void EnterSetup();

  // The message boxes shown so far.
  static std::vector<ShownBox>& Boxes();

  // The live control of that question, on any page.
  static const ControlRecord* FindControl(EFI_HII_HANDLE handle, uint16_t questionId);
  static std::vector<std::pair<std::u16string, Bytes>> StoredVariables();
};

inline constexpr EFI_GUID kBoardSetupGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
