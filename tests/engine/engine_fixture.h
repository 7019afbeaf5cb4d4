// Tests of the engine on the board's drivers and the driver itself; see tests/support/engine_setup.h.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/setup/setup_data.h"
#include "platform/base/variable.h"
#include "tests/firmware/variables.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"

class EngineTest : public testing::Test {
 public:
  static void PowerOnBoard() { test::PowerOnBoard(); }
  static EFI_STATUS StartDriver(bool withSetupData = true) { return test::StartDriver(withSetupData); }
  static void EnterSetup() { ASSERT_EQ(test::EnterSetup(), EFI_SUCCESS); }
  static std::vector<test::ShownBox>& Boxes() { return test::Boxes(); }

  // The live control of that question, on any page.
  static const ControlRecord* FindControl(EFI_HII_HANDLE handle, uint16_t questionId);
  static std::vector<std::pair<std::u16string, Bytes>> StoredVariables();
};
