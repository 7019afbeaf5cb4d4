// Readers of IFR opcodes, so that nobody else needs to know their layouts. Each gives 0 for a null position and for an
// opcode that it does not cover.
#pragma once

#include <cstdint>

#include "engine/ifr/ifr_op.h"

// Whether the opcode has a question header. RESET_BUTTON has none.
bool IfrIsQuestion(IfrOp op);
// Every question but ACTION and REF.
bool IfrHasValue(IfrOp op);
// STRING and PASSWORD.
bool IfrHasTextValue(IfrOp op);
// SUPPRESS_IF, GRAY_OUT_IF, DISABLE_IF, INCONSISTENT_IF or NO_SUBMIT_IF.
bool IfrIsCondition(IfrOp op);
// FORM or FORM_MAP.
bool IfrIsForm(IfrOp op);

// The first opcode of that kind in the scope, at any depth.
IfrOp IfrFindInScope(IfrOp op, uint8_t code);

EFI_IFR_QUESTION_HEADER IfrGetQuestionHeader(IfrOp op);
uint16_t IfrGetPromptToken(IfrOp op);  // questions and RESET_BUTTON
uint16_t IfrGetHelpToken(IfrOp op);    // the same and TEXT
uint16_t IfrGetTitleToken(IfrOp op);   // FORM, SUBTITLE and FORM_SET
uint16_t IfrGetTextTwoToken(IfrOp op);
uint16_t IfrGetQuestionId(IfrOp op);
uint16_t IfrGetVarStoreInfo(IfrOp op);
// The flags that follow the question header of ONE_OF, NUMERIC, CHECKBOX, DATE and TIME.
uint8_t IfrGetTypeFlags(IfrOp op);
uint16_t IfrGetResetDefaultId(IfrOp op);
uint8_t IfrGetMaxContainers(IfrOp op);

// The bounds of a NUMERIC, or the length limits of a PASSWORD or STRING in characters.
uint64_t IfrGetMinimum(IfrOp op);
uint64_t IfrGetMaximum(IfrOp op);
uint64_t IfrGetStep(IfrOp op);

// In bytes. An ORDERED_LIST gives 0: its width depends on its options.
size_t IfrGetStorageWidth(IfrOp op);

// The bytes of a condition with its whole scope.
size_t IfrScopeLength(IfrOp condition);

// The value that the innermost SUPPRESS_IF between `condition` and `position` compares with, else kNoSuppressValue.
uint16_t SuppressIfEqValue(IfrOp condition, IfrOp position);
inline constexpr uint16_t kNoSuppressValue = 0xFFFF;
// An ACTION under a SUPPRESS_IF that compares with this value is run periodically.
inline constexpr uint16_t kPeriodicActionValue = 11;
