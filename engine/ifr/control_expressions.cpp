#include <algorithm>

#include "engine/ifr/expression.h"
#include "engine/vars/cache.h"

namespace {

struct StorePlace {
  uint32_t variable;
  size_t offset;
  size_t width;
};

// GET and SET have the same fields.
std::optional<StorePlace> PlaceOf(IfrOp op, const ControlRecord& control) {
  const auto fields = op.As<EFI_IFR_GET>();
  const auto variable = FindVariableByVarStoreId(fields.VarStoreId, control);
  if (!variable) return std::nullopt;
  const size_t offset = SetupVariableList[*variable].HoldsOneValue() ? 0 : fields.VarStoreInfo;
  return StorePlace{*variable, offset, std::min(IfrTypeWidth(fields.VarStoreType), sizeof(uint64_t))};
}

// The scope of a MAP holds pairs of constants. Without a match the result is the last value compared with.
IfrValue Map(IfrOp map, const IfrValue& input) {
  IfrValue match = IfrValue::Undefined();
  for (IfrOp op = map.Next(); IfrConstant(op) && IfrConstant(op.Next()); op = op.Next().Next()) {
    match = *IfrConstant(op);
    if (CompareIfrValues(match, input) == 0) return *IfrConstant(op.Next());
  }
  return match;
}

void Execute(IfrOp op, const ControlRecord& control, ValueStack& stack) {
  if (EvalArithmetic(op, stack) || EvalComparison(op, stack, EFI_IFR_TYPE_NUM_SIZE_8)) return;
  if (const auto constant = IfrConstant(op)) return stack.Push(*constant);

  switch (op.Code()) {
    case EFI_IFR_CONDITIONAL_OP: {
      // The other way round than in a condition. Forms rely on both.
      const IfrValue whenFalse = stack.Pop();
      const IfrValue whenTrue = stack.Pop();
      return stack.Push(stack.Pop().number ? whenTrue : whenFalse);
    }
    case EFI_IFR_THIS_OP: {
      uint64_t value = 0;
      stack.Fail(ReadQuestionValueForExpression(control.questionId, control.page, value));
      return stack.Push(IfrValue::Number(value));
    }
    case EFI_IFR_GET_OP: {
      const auto place = PlaceOf(op, control);
      if (!place) return stack.Fail(EFI_NOT_FOUND);
      const uint64_t value = SetupVarCacheReadNumber(place->variable, place->offset, place->width);
      return stack.Push(IfrValue::Number(value, op.As<EFI_IFR_GET>().VarStoreType));
    }
    case EFI_IFR_SET_OP: {
      const IfrValue value = stack.Pop();
      const auto place = PlaceOf(op, control);
      if (place && stack.Ok() && value.type != EFI_IFR_TYPE_UNDEFINED) {
        SetupVarCacheWriteNumber(place->variable, place->offset, place->width, value.number);
      }
      return stack.Push(value);
    }
    case EFI_IFR_MAP_OP: return stack.Push(Map(op, stack.Pop()));
    case EFI_IFR_UNDEFINED_OP: return stack.Fail(EFI_ABORTED);
  }
}

}  // namespace

IfrValue RunControlExpressions(IfrOp first, const ControlRecord& control) {
  ValueStack stack;
  const IfrOp end = first.NextSibling();
  for (IfrOp op = first; op && op != end && stack.Ok();
       op = op.Code() == EFI_IFR_MAP_OP ? op.NextSibling() : op.Next()) {
    Execute(op, control, stack);
  }
  const IfrValue result = stack.Pop();
  return stack.Ok() ? result : IfrValue::Undefined();
}
