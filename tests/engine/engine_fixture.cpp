/*
 * Finds controls and copies the simulated variables for the tests; a control without an opcode is
 * passed over, and no match gives null.
 */
#include "tests/engine/engine_fixture.h"

const ControlRecord* EngineTest::FindControl(EFI_HII_HANDLE handle, uint16_t questionId) {
  for (const ControlRecord* control : LiveControls()) {
    if (control->handle == handle && control->questionId == questionId && control->opcode) return control;
  }
  return nullptr;
}

std::vector<std::pair<std::u16string, Bytes>> EngineTest::StoredVariables() {
  std::vector<std::pair<std::u16string, Bytes>> all;
  for (const sim::StoredVariable& variable : sim::Variables().variables) all.emplace_back(variable.name, variable.data);
  return all;
}
