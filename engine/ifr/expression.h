// Evaluating IFR expressions against the values being edited. A control supplies the context: its package list, its
// page and what THIS means.
#pragma once

#include "engine/ifr/value_stack.h"
#include "engine/setup/setup_data.h"

// Evaluates the expression that follows a condition or a VALUE opcode. Any other opcode gives a value of type OTHER.
EFI_STATUS EvaluateIfrExpression(const ControlRecord& control, IfrOp opener, IfrValue& result);

// The smaller evaluator for the READ, WRITE and default expressions of a FORM_MAP's questions. It runs one opcode, or
// one scope, and gives a value of type UNDEFINED when that leaves nothing.
IfrValue RunControlExpressions(IfrOp first, const ControlRecord& control);

// A question that does not exist reads as 0 and takes any write.
EFI_STATUS ReadQuestionValueForExpression(uint16_t questionId, size_t page, uint64_t& value);
EFI_STATUS WriteBackQuestionValue(uint16_t questionId, size_t page, uint64_t value);
