// The values of IFR expressions, the stack they are computed on, and the operators that both evaluators share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ifr/ifr_op.h"

// A string carries its text, so that evaluating a condition on every repaint uses up no string tokens.
struct IfrValue {
  uint8_t type = EFI_IFR_TYPE_OTHER;
  uint64_t number = 0;
  std::optional<std::u16string> text;  // missing for a token without a string

  static IfrValue Number(uint64_t number, uint8_t type = EFI_IFR_TYPE_NUM_SIZE_64) { return {type, number, {}}; }
  static IfrValue Boolean(bool value) { return Number(value, EFI_IFR_TYPE_BOOLEAN); }
  static IfrValue String(std::optional<std::u16string> text) { return {EFI_IFR_TYPE_STRING, 0, std::move(text)}; }
  static IfrValue Undefined() { return Number(0, EFI_IFR_TYPE_UNDEFINED); }

  bool IsInteger() const { return type <= EFI_IFR_TYPE_NUM_SIZE_64; }
  // Integers, booleans, times and dates.
  bool IsScalar() const { return type <= EFI_IFR_TYPE_DATE; }
  bool IsString() const { return type == EFI_IFR_TYPE_STRING; }
};

// The first failure sticks, so an operator can pop all its operands and compute without checking each.
class ValueStack {
 public:
  void Push(IfrValue value) { values_.push_back(std::move(value)); }
  IfrValue Pop();

  // Each fails with `wrongType` for an operand of another type.
  uint64_t PopInteger(EFI_STATUS wrongType);
  uint64_t PopScalar();
  bool PopBoolean();
  std::u16string PopText(EFI_STATUS wrongType = EFI_UNSUPPORTED, EFI_STATUS missing = EFI_NOT_FOUND);

  void Fail(EFI_STATUS status) {
    if (Ok()) status_ = status;
  }
  bool Ok() const { return !EFI_ERROR(status_); }
  EFI_STATUS Status() const { return status_; }
  size_t Size() const { return values_.size(); }

 private:
  std::vector<IfrValue> values_;
  EFI_STATUS status_ = EFI_SUCCESS;
};

// The bytes of a stored value of this type; 0 for a type without a fixed size.
size_t IfrTypeWidth(uint8_t type);

// Negative, zero or positive; nothing for values that cannot be compared.
std::optional<int64_t> CompareIfrValues(const IfrValue& a, const IfrValue& b);

// The value of UINT8 to UINT64.
std::optional<IfrValue> IfrConstant(IfrOp op);

// Each runs the opcode if it belongs to its family, and says whether it did.
bool EvalArithmetic(IfrOp op, ValueStack& stack);
bool EvalComparison(IfrOp op, ValueStack& stack, uint8_t resultType);
bool EvalStringOperator(IfrOp op, ValueStack& stack);
