#include "gui/widgets/value.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace {

size_t WidthOf(WIDGET_VALUE_KIND kind) {
  switch (kind) {
    case VALUE_UINT8:
    case VALUE_INT8:
    case VALUE_BOOLEAN: return 1;
    case VALUE_UINT16:
    case VALUE_INT16: return 2;
    case VALUE_UINT32:
    case VALUE_INT32: return 4;
    case VALUE_UINT64:
    case VALUE_INT64: return 8;
    default: return 0;
  }
}

bool IsTextKind(WIDGET_VALUE_KIND kind) {
  switch (kind) {
    case VALUE_STRING:
    case VALUE_OPTION:
    case VALUE_PASSWORD:
    case VALUE_TEXT:
    case VALUE_CAPTION: return true;
    default: return false;
  }
}

std::u16string UnsignedToText(uint64_t number, uint32_t radix) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char16_t, 20> digits;
  size_t count = 0;
  do {
    digits[count++] = kDigits[number % radix];
    number /= radix;
  } while (number != 0);
  std::reverse(digits.begin(), digits.begin() + count);
  return {digits.data(), count};
}

// Two digits at least, as a clock shows them.
std::u16string TwoDigits(uint32_t number) {
  std::u16string text = UnsignedToText(number, 10);
  return text.size() < 2 ? u"0" + text : text;
}

std::u16string FourDigits(uint32_t number) {
  std::u16string text = UnsignedToText(number, 10);
  while (text.size() < 4) text.insert(text.begin(), u'0');
  return text;
}

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A decimal number as the C library reads one: blanks, a sign, then digits up to the first other character. Only the
// low byte of each character counts, as for text narrowed to 8 bits. Nothing when the kind's 64 bits cannot hold it.
std::optional<uint64_t> ParseDecimal(std::u16string_view text, bool isSigned) {
  const auto narrow = [](char16_t c) { return static_cast<char16_t>(c & 0xFF); };
  size_t at = 0;
  while (at < text.size() && IsBlank(narrow(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (narrow(text[at]) == u'+' || narrow(text[at]) == u'-')) {
    negative = narrow(text[at]) == u'-';
    ++at;
  }
  uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = narrow(text[at]);
    if (c < u'0' || c > u'9') break;
    const uint64_t digit = c - u'0';
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!isSigned) {
    if (negative && magnitude != 0) return std::nullopt;
    return magnitude;
  }
  constexpr uint64_t kLargestPositive = uint64_t{INT64_MAX};
  if (magnitude > kLargestPositive + (negative ? 1 : 0)) return std::nullopt;
  return negative ? ~magnitude + 1 : magnitude;
}

// As many whole 16-bit units as fit.
template <typename Units>
void StoreUnits(MutableByteView bytes, const Units& units) {
  for (size_t i = 0; i < units.size() && 2 * i + 1 < bytes.size(); ++i) {
    StoreUnsigned(bytes.subspan(2 * i, sizeof(uint16_t)), units[i]);
  }
}

}  // namespace

uint64_t ReadNumber(uint64_t bits, WIDGET_VALUE_KIND kind) {
  const size_t width = WidthOf(kind);
  if (!IsNumberKind(kind) || width == 8) return bits;
  const uint32_t shift = static_cast<uint32_t>(64 - 8 * width);
  if (IsSignedKind(kind)) return static_cast<uint64_t>(static_cast<int64_t>(bits << shift) >> shift);
  return (bits << shift) >> shift;
}

std::vector<uint8_t> ValueToStorage(const WidgetValue& value, size_t width) {
  std::vector<uint8_t> bytes(width);
  if (const auto* number = std::get_if<uint64_t>(&value)) {
    StoreUnsigned(bytes, *number);
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    StoreUnits(bytes, *text);
  } else if (const auto* order = std::get_if<ItemOrder>(&value)) {
    StoreUnits(bytes, *order);
  }
  return bytes;
}

std::u16string Int64ToDecimalString(int64_t number) {
  const auto bits = static_cast<uint64_t>(number);
  if (number >= 0) return UnsignedToText(bits, 10);
  return u"-" + UnsignedToText(~bits + 1, 10);
}

std::u16string NumberToText(uint64_t bits, WIDGET_VALUE_KIND kind, NumberDisplay display) {
  if (!IsNumberKind(kind)) return {};
  const uint64_t number = ReadNumber(bits, kind);
  switch (display) {
    case NumberDisplay::kHexadecimal: return UnsignedToText(number, 16);
    case NumberDisplay::kSigned:
    case NumberDisplay::kUnsigned:
      return IsSignedKind(kind) ? Int64ToDecimalString(static_cast<int64_t>(number)) : UnsignedToText(number, 10);
  }
  return {};
}

std::u16string TimeToText(const EFI_TIME& time, WIDGET_VALUE_KIND kind) {
  switch (kind) {
    case VALUE_TIME: return TwoDigits(time.Hour) + u":" + TwoDigits(time.Minute) + u":" + TwoDigits(time.Second);
    case VALUE_HOUR_MINUTE: return TwoDigits(time.Hour) + u":" + TwoDigits(time.Minute);
    default: return {};
  }
}

std::optional<std::u16string> ValueToText(const WidgetValue& value, WIDGET_VALUE_KIND kind, NumberDisplay display) {
  if (const auto* number = std::get_if<uint64_t>(&value)) {
    if (IsNumberKind(kind)) return NumberToText(*number, kind, display);
    if (kind == VALUE_BOOLEAN) return (*number & 0xFF) != 0 ? u"1" : u"0";
    return std::nullopt;
  }
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    if (IsTextKind(kind)) return *text;
    return std::nullopt;
  }
  if (const auto* time = std::get_if<EFI_TIME>(&value)) {
    if (kind == VALUE_DATE) return TwoDigits(time->Month) + u"/" + TwoDigits(time->Day) + u"/" + FourDigits(time->Year);
    if (kind == VALUE_TIME || kind == VALUE_HOUR_MINUTE) return TimeToText(*time, kind);
  }
  return std::nullopt;
}

std::optional<uint64_t> HexTextToValue(std::u16string_view text) {
  // An empty box holds 0.
  return text.empty() ? 0 : ParseUnsigned(text, 16);
}

WidgetValue TextToValue(std::u16string_view text, WIDGET_VALUE_KIND kind, NumberDisplay display) {
  if (IsNumberKind(kind)) {
    const std::optional<uint64_t> number =
        display == NumberDisplay::kHexadecimal ? HexTextToValue(text) : ParseDecimal(text, IsSignedKind(kind));
    if (!number) return {};
    return *number;
  }
  switch (kind) {
    case VALUE_STRING:
    case VALUE_OPTION:
    case VALUE_PASSWORD: return std::u16string(text);
    default: return {};
  }
}

uint16_t CountDigits(uint64_t bits, NumberDisplay display, WIDGET_VALUE_KIND kind) {
  const uint64_t number = ReadNumber(bits, kind);
  if (number == 0) return 0;
  switch (display) {
    case NumberDisplay::kSigned: {
      const auto value = static_cast<int64_t>(number);
      const uint64_t magnitude = value < 0 ? ~number + 1 : number;
      return static_cast<uint16_t>((value < 0 ? 1 : 0) + UnsignedToText(magnitude, 10).size());
    }
    case NumberDisplay::kUnsigned: return static_cast<uint16_t>(UnsignedToText(number, 10).size());
    case NumberDisplay::kHexadecimal: return static_cast<uint16_t>(UnsignedToText(number, 16).size());
  }
  return 0;
}
