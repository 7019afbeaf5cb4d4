// IFR expressions, evaluated as the condition of a question on the board's first form.

#include "engine/browser/conditions.h"
#include "engine/ifr/expression.h"
#include "tests/support/engine_setup.h"

namespace {

const ControlRecord* question = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (EFI_ERROR(test::EnterSetup())) __builtin_trap();
  for (const ControlRecord* control : LiveControls()) {
    if (control->page == 1 && control->opcode && control->questionId) {
      question = control;
      break;
    }
  }
  if (!question) __builtin_trap();
  return 0;
}

// The first byte chooses the condition that opens the expression; an END closes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr uint8_t kOpeners[] = {EFI_IFR_SUPPRESS_IF_OP, EFI_IFR_GRAY_OUT_IF_OP, EFI_IFR_DISABLE_IF_OP,
                                  EFI_IFR_NO_SUBMIT_IF_OP, EFI_IFR_VALUE_OP};
  std::vector<uint8_t> bytes = {kOpeners[data[0] % std::size(kOpeners)], 0x80 | 4, 0, 0};
  bytes.insert(bytes.end(), data + 1, data + size);
  bytes.insert(bytes.end(), {EFI_IFR_END_OP, 2});
  bytes.shrink_to_fit();

  ControlRecord control = *question;
  control.condition = IfrOp(bytes);
  IfrValue value;
  EvaluateIfrExpression(control, control.condition, value);
  EvaluateControlConditions(control);
  RunControlExpressions(control.condition.Next(), control);
  return 0;
}
