#include "engine/ifr/accessors.h"

namespace {

enum class Bound { kMinimum, kMaximum, kStep };

size_t NumberWidth(IfrOp op) { return size_t{1} << (op.As<EFI_IFR_NUMERIC>().Flags & EFI_IFR_NUMERIC_SIZE); }

uint64_t NumericBound(IfrOp op, Bound bound) {
  const size_t width = NumberWidth(op);
  const auto bytes = op.As<uint64_t>(offsetof(EFI_IFR_NUMERIC, data) + static_cast<size_t>(bound) * width);
  return bytes & (~uint64_t{0} >> (64 - 8 * width));
}

bool HasPrompt(IfrOp op) { return IfrIsQuestion(op) || op.Code() == EFI_IFR_RESET_BUTTON_OP; }

}  // namespace

bool IfrIsQuestion(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP: return true;
    default: return false;
  }
}

bool IfrHasValue(IfrOp op) {
  return IfrIsQuestion(op) && op.Code() != EFI_IFR_ACTION_OP && op.Code() != EFI_IFR_REF_OP;
}

bool IfrHasTextValue(IfrOp op) { return op.Code() == EFI_IFR_STRING_OP || op.Code() == EFI_IFR_PASSWORD_OP; }

bool IfrIsCondition(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_SUPPRESS_IF_OP:
    case EFI_IFR_GRAY_OUT_IF_OP:
    case EFI_IFR_DISABLE_IF_OP:
    case EFI_IFR_INCONSISTENT_IF_OP:
    case EFI_IFR_NO_SUBMIT_IF_OP: return true;
    default: return false;
  }
}

bool IfrIsForm(IfrOp op) { return op.Code() == EFI_IFR_FORM_OP || op.Code() == EFI_IFR_FORM_MAP_OP; }

IfrOp IfrFindInScope(IfrOp op, uint8_t code) {
  for (IfrOp inner : op.Scope()) {
    if (inner.Code() == code) return inner;
  }
  return {};
}

EFI_IFR_QUESTION_HEADER IfrGetQuestionHeader(IfrOp op) {
  return IfrIsQuestion(op) ? op.As<EFI_IFR_QUESTION_HEADER>(IfrOp::kHeaderSize) : EFI_IFR_QUESTION_HEADER{};
}

uint16_t IfrGetPromptToken(IfrOp op) { return HasPrompt(op) ? op.As<EFI_IFR_TEXT>().Statement.Prompt : 0; }

uint16_t IfrGetHelpToken(IfrOp op) {
  return HasPrompt(op) || op.Code() == EFI_IFR_TEXT_OP ? op.As<EFI_IFR_TEXT>().Statement.Help : 0;
}

uint16_t IfrGetTitleToken(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_FORM_OP: return op.As<EFI_IFR_FORM>().FormTitle;
    case EFI_IFR_SUBTITLE_OP: return op.As<EFI_IFR_SUBTITLE>().Statement.Prompt;
    case EFI_IFR_FORM_SET_OP: return op.As<EFI_IFR_FORM_SET>().FormSetTitle;
    default: return 0;
  }
}

uint16_t IfrGetTextTwoToken(IfrOp op) { return op.Code() == EFI_IFR_TEXT_OP ? op.As<EFI_IFR_TEXT>().TextTwo : 0; }

uint16_t IfrGetQuestionId(IfrOp op) { return IfrGetQuestionHeader(op).QuestionId; }

uint16_t IfrGetVarStoreInfo(IfrOp op) { return IfrGetQuestionHeader(op).VarStoreInfo; }

uint8_t IfrGetTypeFlags(IfrOp op) {
  const bool covered = IfrHasValue(op) && !IfrHasTextValue(op) && op.Code() != EFI_IFR_ORDERED_LIST_OP;
  return covered ? op.As<EFI_IFR_CHECKBOX>().Flags : 0;
}

uint16_t IfrGetResetDefaultId(IfrOp op) {
  return op.Code() == EFI_IFR_RESET_BUTTON_OP ? op.As<EFI_IFR_RESET_BUTTON>().DefaultId : 0;
}

uint8_t IfrGetMaxContainers(IfrOp op) {
  return op.Code() == EFI_IFR_ORDERED_LIST_OP ? op.As<EFI_IFR_ORDERED_LIST>().MaxContainers : 0;
}

uint64_t IfrGetMinimum(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_NUMERIC_OP: return NumericBound(op, Bound::kMinimum);
    case EFI_IFR_PASSWORD_OP: return op.As<EFI_IFR_PASSWORD>().MinSize;
    case EFI_IFR_STRING_OP: return op.As<EFI_IFR_STRING>().MinSize;
    default: return 0;
  }
}

uint64_t IfrGetMaximum(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_NUMERIC_OP: return NumericBound(op, Bound::kMaximum);
    case EFI_IFR_PASSWORD_OP: return op.As<EFI_IFR_PASSWORD>().MaxSize;
    case EFI_IFR_STRING_OP: return op.As<EFI_IFR_STRING>().MaxSize;
    default: return 0;
  }
}

uint64_t IfrGetStep(IfrOp op) { return op.Code() == EFI_IFR_NUMERIC_OP ? NumericBound(op, Bound::kStep) : 0; }

size_t IfrGetStorageWidth(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return NumberWidth(op);
    case EFI_IFR_CHECKBOX_OP: return 1;
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_STRING_OP: return IfrGetMaximum(op) * sizeof(char16_t);
    case EFI_IFR_DATE_OP: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TIME_OP: return sizeof(EFI_HII_TIME);
    default: return 0;
  }
}

size_t IfrScopeLength(IfrOp condition) {
  const IfrOp end = IfrIsCondition(condition) ? condition.ScopeEnd() : IfrOp();
  return end ? end.Address() + end.Length() - condition.Address() : 0;
}

uint16_t SuppressIfEqValue(IfrOp condition, IfrOp position) {
  if (condition.Code() != EFI_IFR_SUPPRESS_IF_OP) return kNoSuppressValue;
  IfrOp last = condition;
  for (IfrOp op : condition.Scope()) {
    if (op == position) {
      const IfrOp comparison = IfrFindInScope(last, EFI_IFR_EQ_ID_VAL_OP);
      return comparison ? comparison.As<EFI_IFR_EQ_ID_VAL>().Value : kNoSuppressValue;
    }
    if (op.Code() == EFI_IFR_SUPPRESS_IF_OP) last = op;
  }
  return kNoSuppressValue;
}
