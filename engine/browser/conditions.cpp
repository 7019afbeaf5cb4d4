#include "engine/browser/conditions.h"

#include <optional>
#include <vector>

#include "engine/browser/notices.h"
#include "engine/ifr/accessors.h"
#include "engine/ifr/expression.h"
#include "engine/post_state.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"

namespace {

// A condition that cannot be evaluated does not hold.
CONTROL_STATE StateOf(const ControlRecord& control, IfrOp condition) {
  IfrValue value;
  if (EFI_ERROR(EvaluateIfrExpression(control, condition, value)) || !value.IsScalar() || value.number == 0) {
    return CONTROL_SHOWN;
  }
  switch (condition.Code()) {
    case EFI_IFR_GRAY_OUT_IF_OP: return CONTROL_GRAYED;
    case EFI_IFR_INCONSISTENT_IF_OP: return CONTROL_INCONSISTENT;
    case EFI_IFR_NO_SUBMIT_IF_OP: return CONTROL_NO_SUBMIT;
    default: return CONTROL_HIDDEN;
  }
}

// The scopes inside `outermost` that are open at `position`; none when `outermost` does not enclose it.
std::optional<std::vector<IfrOp>> ScopesAround(IfrOp outermost, IfrOp position) {
  std::vector<IfrOp> open;
  for (IfrOp op : outermost.Scope()) {
    if (op == position) return open;
    if (op.OpensScope()) open.push_back(op);
    if (op.Code() == EFI_IFR_END_OP) open.pop_back();
  }
  return std::nullopt;
}

void RunQuestionExpressions(const ControlRecord& control) {
  for (IfrOp op : control.opcode.Scope()) {
    const IfrOp next = op.Next();
    if (op.Code() == EFI_IFR_READ_OP) {
      const IfrValue value = RunControlExpressions(next, control);
      if (value.type != EFI_IFR_TYPE_UNDEFINED) WriteBackQuestionValue(control.questionId, control.page, value.number);
    } else if (op.Code() == EFI_IFR_WRITE_OP) {
      RunControlExpressions(next, control);
    } else if (op.Code() == EFI_IFR_DEFAULT_OP && next.Code() == EFI_IFR_VALUE_OP) {
      RunControlExpressions(next.Next(), control);
    }
  }
}

CONTROL_STATE StateByAccess(UserAccess access) {
  if (SystemAccessLevel != AccessLevel::kUser || access == UserAccess::kShown) return CONTROL_SHOWN;
  return access == UserAccess::kGrayed ? CONTROL_GRAYED : CONTROL_HIDDEN;
}

// Both kinds of rule keep their error text in the same place.
bool ShowObjection(const ControlRecord& rule, CONTROL_STATE objection, uint16_t title) {
  return rule.IsValidation() && EvaluateControlConditions(rule) == objection &&
         ShowEngineMessage(LoadDriverString(title),
                           LoadHiiString(rule.handle, rule.condition.As<EFI_IFR_INCONSISTENT_IF>().Error));
}

}  // namespace

CONTROL_STATE EvaluateConditionAt(const ControlRecord& control, IfrOp scopeStart, IfrOp opcode) {
  if (!IfrIsCondition(scopeStart)) return CONTROL_SHOWN;
  // A built-in control may point at a condition that closes before it begins, and which then says nothing about it.
  const auto openScopes = opcode ? ScopesAround(scopeStart, opcode) : std::vector<IfrOp>();
  if (!openScopes) return CONTROL_SHOWN;
  CONTROL_STATE state = StateOf(control, scopeStart);
  if (!opcode || !IsShownOrGrayed(state)) return state;

  // Hiding wins over graying, whichever is the outer one.
  for (IfrOp scope : *openScopes) {
    const CONTROL_STATE inner = IfrIsCondition(scope) ? StateOf(control, scope) : CONTROL_SHOWN;
    if (inner == CONTROL_HIDDEN) return inner;
    if (inner == CONTROL_GRAYED) state = inner;
  }
  return state;
}

CONTROL_STATE EvaluateControlConditions(const ControlRecord& control) {
  if (control.Has(CONTROL_FLAG_HAS_EXPRESSIONS)) RunQuestionExpressions(control);
  if (control.Access() != UserAccess::kByConditions) return StateByAccess(control.Access());
  return EvaluateConditionAt(control, control.condition, control.opcode);
}

bool ShowInconsistentMessage(const PageRecord& page) {
  return std::ranges::any_of(std::vector(page.controls), [](const ControlRecord* control) {
    return ShowObjection(*control, CONTROL_INCONSISTENT, STR_INCONSISTENCY_ERROR);
  });
}

bool ShowNoSubmitMessage() {
  return std::ranges::any_of(LiveControls(), [](const ControlRecord* control) {
    return ShowObjection(*control, CONTROL_NO_SUBMIT, STR_SUBMIT_ERROR);
  });
}
