#include <string_view>

#include "engine/ifr/value_stack.h"
#include "engine/util/system.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace {

// Far above any real text; stops a form that doubles a string over and over.
constexpr size_t kMaxTextLength = 4096;
constexpr size_t kMaxHexDigits = 16;

enum ToStringFormat : uint8_t { kUnsignedDecimal, kSignedDecimal, kLowerHex, kUpperHex };
enum FindFormat : uint8_t { kCaseSensitive, kIgnoreCase };
constexpr uint8_t kSpanFirstOutside = 1;

EFI_UNICODE_COLLATION2_PROTOCOL* Collation(ValueStack& stack) {
  EFI_UNICODE_COLLATION2_PROTOCOL* collation = LocateUnicodeCollation();
  if (!collation) stack.Fail(EFI_NOT_FOUND);
  return stack.Ok() ? collation : nullptr;
}

IfrValue ExprChangeCase(ValueStack& stack, bool upper) {
  std::u16string text = stack.PopText();
  if (auto* collation = Collation(stack)) (upper ? collation->StrUpr : collation->StrLwr)(collation, text.data());
  return IfrValue::String(std::move(text));
}

IfrValue ExprToString(ValueStack& stack, uint8_t format) {
  const IfrValue value = stack.Pop();
  if (value.IsString()) return value;
  if (value.type == EFI_IFR_TYPE_BOOLEAN) return IfrValue::String(value.number ? u"True" : u"False");
  if (!value.IsInteger() || format > kUpperHex) stack.Fail(EFI_UNSUPPORTED);
  if (format == kUnsignedDecimal) return IfrValue::String(Format(u"%lu", value.number));
  if (format == kSignedDecimal) return IfrValue::String(Format(u"%ld", static_cast<int64_t>(value.number)));
  return IfrValue::String(Format(format == kLowerHex ? u"%lx" : u"%lX", value.number));
}

// Only hexadecimal text is understood; "26" gives 0.
IfrValue ExprToUint(ValueStack& stack) {
  const IfrValue value = stack.Pop();
  if (value.IsScalar()) return IfrValue::Number(value.number);
  stack.Push(value);
  const std::u16string text = ToAsciiUpper(stack.PopText());
  const size_t prefix = text.find(u"0X");
  if (prefix == text.npos) return IfrValue::Number(0);
  const auto digits = std::u16string_view(text).substr(prefix + 2, kMaxHexDigits);
  return IfrValue::Number(
      ParseUnsigned(digits.substr(0, digits.find_first_not_of(u"0123456789ABCDEF")), 16).value_or(0));
}

IfrValue ExprToBoolean(ValueStack& stack) {
  const IfrValue value = stack.Pop();
  if (value.IsScalar()) return IfrValue::Boolean(value.number != 0);
  if (!value.IsString()) return value;
  if (!value.text) stack.Fail(EFI_INVALID_PARAMETER);
  if (value.text == u"true" || value.text == u"false") return IfrValue::Boolean(value.text == u"true");
  return {};
}

IfrValue ExprCatenate(ValueStack& stack) {
  const std::u16string right = stack.PopText();
  const std::u16string left = stack.PopText();
  if (left.size() + right.size() > kMaxTextLength) stack.Fail(EFI_OUT_OF_RESOURCES);
  return IfrValue::String(left + right);
}

IfrValue ExprMatch(ValueStack& stack) {
  const std::u16string text = stack.PopText();
  const std::u16string pattern = stack.PopText();
  auto* collation = Collation(stack);
  return IfrValue::Boolean(collation && collation->MetaiMatch(collation, text.c_str(), pattern.c_str()));
}

IfrValue ExprFind(ValueStack& stack, uint8_t format) {
  if (format > kIgnoreCase) stack.Fail(EFI_UNSUPPORTED);
  const uint64_t start = stack.PopInteger(EFI_UNSUPPORTED);
  const std::u16string wanted = stack.PopText();
  const std::u16string text = stack.PopText();
  if (start >= text.size()) return IfrValue::Number(text.npos);
  return IfrValue::Number(format == kIgnoreCase ? ToAsciiUpper(text).find(ToAsciiUpper(wanted), start)
                                                : text.find(wanted, start));
}

IfrValue ExprMid(ValueStack& stack) {
  const uint64_t length = stack.PopInteger(EFI_UNSUPPORTED);
  const uint64_t position = stack.PopInteger(EFI_UNSUPPORTED);
  const std::u16string text = stack.PopText();
  return IfrValue::String(position < text.size() ? text.substr(position, length) : u"");
}

IfrValue ExprToken(ValueStack& stack) {
  const uint64_t index = stack.PopInteger(EFI_UNSUPPORTED);
  const std::u16string delimiter = stack.PopText();
  const std::u16string text = stack.PopText();
  const auto pieceEnd = [&](size_t start) { return delimiter.empty() ? text.npos : text.find(delimiter, start); };
  size_t start = 0;
  for (uint64_t piece = 0; piece < index; ++piece) {
    const size_t end = pieceEnd(start);
    if (end == text.npos) return IfrValue::String(u"");
    start = end + delimiter.size();
  }
  return IfrValue::String(text.substr(start, pieceEnd(start) - start));
}

IfrValue ExprSpan(ValueStack& stack, uint8_t flags) {
  uint64_t position = stack.PopInteger(EFI_UNSUPPORTED);
  const std::u16string ranges = stack.PopText();
  const std::u16string text = stack.PopText();
  if (position >= text.size()) stack.Fail(EFI_UNSUPPORTED);
  const auto inRanges = [&ranges](char16_t c) {
    for (size_t i = 0; i + 1 < ranges.size(); i += 2) {
      if (c >= ranges[i] && c <= ranges[i + 1]) return true;
    }
    return false;
  };
  while (position < text.size() && inRanges(text[position]) == (flags == kSpanFirstOutside)) ++position;
  return IfrValue::Number(position);
}

std::optional<IfrValue> Evaluate(IfrOp op, ValueStack& stack) {
  const auto argument = op.As<uint8_t>(IfrOp::kHeaderSize);
  switch (op.Code()) {
    case EFI_IFR_TO_LOWER_OP:
    case EFI_IFR_TO_UPPER_OP: return ExprChangeCase(stack, op.Code() == EFI_IFR_TO_UPPER_OP);
    case EFI_IFR_TO_STRING_OP: return ExprToString(stack, argument);
    case EFI_IFR_TO_UINT_OP: return ExprToUint(stack);
    case EFI_IFR_TO_BOOLEAN_OP: return ExprToBoolean(stack);
    case EFI_IFR_LENGTH_OP: return IfrValue::Number(stack.PopText(EFI_INVALID_PARAMETER, EFI_INVALID_PARAMETER).size());
    case EFI_IFR_CATENATE_OP: return ExprCatenate(stack);
    case EFI_IFR_MATCH_OP: return ExprMatch(stack);
    case EFI_IFR_FIND_OP: return ExprFind(stack, argument);
    case EFI_IFR_MID_OP: return ExprMid(stack);
    case EFI_IFR_TOKEN_OP: return ExprToken(stack);
    case EFI_IFR_SPAN_OP: return ExprSpan(stack, argument);
    default: return std::nullopt;
  }
}

}  // namespace

bool EvalStringOperator(IfrOp op, ValueStack& stack) {
  std::optional<IfrValue> result = Evaluate(op, stack);
  if (result) stack.Push(std::move(*result));
  return result.has_value();
}
