#include "engine/ifr/value_stack.h"

IfrValue ValueStack::Pop() {
  if (values_.empty()) {
    Fail(EFI_ACCESS_DENIED);
    return {};
  }
  IfrValue value = std::move(values_.back());
  values_.pop_back();
  return value;
}

uint64_t ValueStack::PopInteger(EFI_STATUS wrongType) {
  const IfrValue value = Pop();
  if (!value.IsInteger()) Fail(wrongType);
  return value.number;
}

uint64_t ValueStack::PopScalar() {
  const IfrValue value = Pop();
  if (!value.IsScalar()) Fail(EFI_INVALID_PARAMETER);
  return value.number;
}

bool ValueStack::PopBoolean() {
  const IfrValue value = Pop();
  if (value.type != EFI_IFR_TYPE_BOOLEAN) Fail(EFI_INVALID_PARAMETER);
  return value.number != 0;
}

std::u16string ValueStack::PopText(EFI_STATUS wrongType, EFI_STATUS missing) {
  IfrValue value = Pop();
  if (!value.IsString()) Fail(wrongType);
  if (!value.text) Fail(missing);
  return std::move(value.text).value_or(u"");
}

size_t IfrTypeWidth(uint8_t type) {
  if (type <= EFI_IFR_TYPE_NUM_SIZE_64) return size_t{1} << type;
  switch (type) {
    case EFI_IFR_TYPE_BOOLEAN: return 1;
    case EFI_IFR_TYPE_TIME: return sizeof(EFI_HII_TIME);
    case EFI_IFR_TYPE_DATE: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TYPE_STRING: return sizeof(EFI_STRING_ID);
    case EFI_IFR_TYPE_REF: return sizeof(EFI_HII_REF);
    default: return 0;
  }
}

std::optional<int64_t> CompareIfrValues(const IfrValue& a, const IfrValue& b) {
  // Numbers are unsigned: the sign of their difference would put all bits set below 1.
  if (a.IsScalar() && b.IsScalar()) return (a.number > b.number) - (a.number < b.number);
  if (a.text && b.text) return a.text->compare(*b.text);
  return std::nullopt;
}

std::optional<IfrValue> IfrConstant(IfrOp op) {
  if (op.Code() < EFI_IFR_UINT8_OP || op.Code() > EFI_IFR_UINT64_OP) return std::nullopt;
  const uint8_t type = op.Code() - EFI_IFR_UINT8_OP;
  const uint64_t mask = ~uint64_t{0} >> (64 - 8 * IfrTypeWidth(type));
  return IfrValue::Number(op.As<uint64_t>(IfrOp::kHeaderSize) & mask, type);
}

bool EvalArithmetic(IfrOp op, ValueStack& stack) {
  const uint8_t code = op.Code();
  if (code < EFI_IFR_BITWISE_AND_OP || code > EFI_IFR_MODULO_OP || code == EFI_IFR_BITWISE_NOT_OP) return false;
  const uint64_t right = stack.PopScalar();
  const uint64_t left = stack.PopScalar();
  const uint64_t factor = static_cast<uint32_t>(right);
  const uint64_t shift = right % 64;
  stack.Push(IfrValue::Number([&]() -> uint64_t {
    switch (code) {
      case EFI_IFR_BITWISE_AND_OP: return left & right;
      case EFI_IFR_BITWISE_OR_OP: return left | right;
      case EFI_IFR_SHIFT_LEFT_OP: return left << shift;
      case EFI_IFR_SHIFT_RIGHT_OP: return left >> shift;
      case EFI_IFR_ADD_OP: return left + right;
      case EFI_IFR_SUBTRACT_OP: return left - right;
      case EFI_IFR_MULTIPLY_OP: return left * factor;
      case EFI_IFR_DIVIDE_OP: return factor ? left / factor : 0;
      default: return factor ? left % factor : 0;
    }
  }()));
  return true;
}

bool EvalComparison(IfrOp op, ValueStack& stack, uint8_t resultType) {
  if (op.Code() < EFI_IFR_EQUAL_OP || op.Code() > EFI_IFR_LESS_EQUAL_OP) return false;
  const IfrValue right = stack.Pop();
  const std::optional<int64_t> order = CompareIfrValues(stack.Pop(), right);
  if (!order || right.type == EFI_IFR_TYPE_TIME || right.type == EFI_IFR_TYPE_DATE) {
    stack.Fail(EFI_INVALID_PARAMETER);
    return true;
  }
  const bool holds = [&] {
    switch (op.Code()) {
      case EFI_IFR_EQUAL_OP: return *order == 0;
      case EFI_IFR_NOT_EQUAL_OP: return *order != 0;
      case EFI_IFR_GREATER_THAN_OP: return *order > 0;
      case EFI_IFR_GREATER_EQUAL_OP: return *order >= 0;
      case EFI_IFR_LESS_THAN_OP: return *order < 0;
      default: return *order <= 0;
    }
  }();
  stack.Push(IfrValue::Number(holds, resultType));
  return true;
}
