#include "engine/browser/special_controls.h"

#include <algorithm>

#include "engine/ifr/accessors.h"
#include "engine/setup/merged_data.h"

namespace {

// Marks an option as one that setup made.
constexpr uint8_t kGeneratedOptionFlag = 0x01;
constexpr EFI_IFR_OP_HEADER kEnd{EFI_IFR_END_OP, sizeof kEnd};

bool IsVisibilityCondition(IfrOp op) {
  return op.Code() == EFI_IFR_SUPPRESS_IF_OP || op.Code() == EFI_IFR_GRAY_OUT_IF_OP;
}

bool IsComparison(IfrOp op) { return op.Code() == EFI_IFR_EQ_ID_VAL_OP || op.Code() == EFI_IFR_EQ_ID_VAL_LIST_OP; }

// Of a list, its first value.
size_t ComparedValueOffset(IfrOp comparison) {
  return comparison.Code() == EFI_IFR_EQ_ID_VAL_OP ? offsetof(EFI_IFR_EQ_ID_VAL, Value)
                                                   : sizeof(EFI_IFR_EQ_ID_VAL_LIST);
}

IfrOp LeadingComparison(IfrOp condition) {
  if (!IsVisibilityCondition(condition)) return {};
  const IfrOp first = condition.Next().Code() == EFI_IFR_NOT_OP ? condition.Next().Next() : condition.Next();
  return IsComparison(first) ? first : IfrOp();
}

uint32_t TestedVariable(const ControlRecord& control, IfrOp comparison) {
  if (!comparison) return 0;
  const ControlRecord* question = FindQuestion(control.page, comparison.As<EFI_IFR_EQ_ID_VAL>().QuestionId);
  return question ? question->variable : 0;
}

// The opcodes are the engine's own copies, which IfrOp only shows as constant.
void Patch(IfrOp op, size_t offset, uint16_t value) {
  if (!RangeFits(offset, sizeof value, op.Length())) return;
  std::memcpy(const_cast<uint8_t*>(op.Address()) + offset, &value, sizeof value);
}

// `question` replaces the control's opcode and its scope. The control keeps the copy itself: lists are expanded again
// each time that their page is shown, and the merged data would keep every expansion until setup closes.
void CloneWith(ControlRecord& control, ByteView question) {
  const bool hasCondition = control.condition && control.condition.Address() < control.opcode.Address();
  Bytes copy(hasCondition ? control.condition.Address() : control.opcode.Address(), control.opcode.Address());
  const size_t questionOffset = copy.size();
  Append(copy, question);

  control.ownOpcodes = std::make_shared<Bytes>(std::move(copy));
  const ByteView kept = *control.ownOpcodes;
  control.condition = hasCondition ? IfrOp(kept) : IfrOp();
  control.opcode = IfrOp(kept.subspan(questionOffset));
}

}  // namespace

uint32_t ConditionQuestionVariable(const ControlRecord& control) {
  return TestedVariable(control, LeadingComparison(control.condition));
}

SpecialCondition ConditionEqValue(const ControlRecord& control) {
  // Built-in controls may point at a condition that closes before they begin; the search then goes on behind it.
  for (IfrOp condition = control.condition;
       control.opcode && IsVisibilityCondition(condition) && condition.Address() < control.opcode.Address();
       condition = condition.NextSibling()) {
    const IfrOp comparison = LeadingComparison(condition);
    const uint32_t variable = TestedVariable(control, comparison);
    const auto store =
        std::ranges::find(SpecialVarstoreList, SetupVariableList[variable].guid, &SetupVariableRecord::guid);
    if (comparison && store != SpecialVarstoreList.end()) {
      return {comparison.As<uint16_t>(ComparedValueOffset(comparison)), &*store, variable, comparison};
    }
  }
  return {};
}

void CloneControlOpcodes(ControlRecord& control) {
  if (!Merged || !control.opcode) return;
  const IfrOp last = control.opcode.ScopeEnd() ? control.opcode.ScopeEnd() : control.opcode;
  CloneWith(control, {control.opcode.Address(), last.Address() + last.Length()});
}

void SetControlPrompt(ControlRecord& control, uint16_t token) {
  control.prompt = token;
  if (IfrIsQuestion(control.opcode)) Patch(control.opcode, offsetof(EFI_IFR_REF, Question.Header.Prompt), token);
}

void SetControlHelp(ControlRecord& control, uint16_t token) {
  control.help = token;
  if (IfrIsQuestion(control.opcode)) Patch(control.opcode, offsetof(EFI_IFR_REF, Question.Header.Help), token);
}

void SetControlStorageOffset(ControlRecord& control, uint16_t offset) {
  if (IfrIsQuestion(control.opcode)) Patch(control.opcode, offsetof(EFI_IFR_REF, Question.VarStoreInfo), offset);
}

void SetConditionEqValue(ControlRecord& control, uint16_t value) {
  if (const IfrOp comparison = ConditionEqValue(control).comparison)
    Patch(comparison, ComparedValueOffset(comparison), value);
}

void SetControlOptions(ControlRecord& control, std::span<const GeneratedOption> options) {
  if (!Merged || !control.opcode) return;
  Bytes question = CopyOf(control.opcode.Bytes());
  question[1] |= IfrOp::kScopeBit;
  for (const GeneratedOption& option : options) {
    const uint8_t flags = kGeneratedOptionFlag | (option.isDefault ? EFI_IFR_OPTION_DEFAULT : 0);
    EFI_IFR_ONE_OF_OPTION op{{EFI_IFR_ONE_OF_OPTION_OP, sizeof op}, option.token, flags, EFI_IFR_TYPE_NUM_SIZE_16};
    op.Value.u16 = option.value;
    Append(question, BytesOf(op));
  }
  Append(question, BytesOf(kEnd));
  CloneWith(control, question);
}
