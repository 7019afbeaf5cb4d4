// What a widget shows and edits (its value), what bounds the value (its content), and the conversions to and from text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/uefi/types.h"

enum WIDGET_VALUE_KIND : uint32_t {
  VALUE_NONE = 0,
  VALUE_UINT8 = 101,
  VALUE_UINT16 = 102,
  VALUE_UINT32 = 103,
  VALUE_UINT64 = 104,
  VALUE_STRING = 105,
  VALUE_OPTION = 106,  // The index of the chosen option for lists and drop-downs; its text elsewhere.
  VALUE_BOOLEAN = 107,
  VALUE_DATE = 108,
  VALUE_TIME = 109,
  VALUE_INT8 = 110,
  VALUE_INT16 = 111,
  VALUE_INT32 = 112,
  VALUE_INT64 = 113,
  VALUE_PASSWORD = 114,
  VALUE_TEXT = 115,
  VALUE_HOUR_MINUTE = 116,
  VALUE_CAPTION = 117,  // The text of a captioned image, which needs no conversion.
};

// Which content record an item needs. A record that exists knows its own kind, so widgets never ask for this.
enum WIDGET_HOLDER_KIND : uint32_t {
  HOLDER_NONE = 0,
  HOLDER_TEXT_RANGE = 201,
  HOLDER_OPTION_LIST = 202,
  HOLDER_INT8_RANGE = 204,
  HOLDER_INT16_RANGE = 205,
  HOLDER_INT32_RANGE = 206,
  HOLDER_INT64_RANGE = 207,
  HOLDER_UINT8_RANGE = 208,
  HOLDER_UINT16_RANGE = 209,
  HOLDER_UINT32_RANGE = 210,
  HOLDER_UINT64_RANGE = 211,
};

// The same numbers as the display flags of a numeric question.
enum class NumberDisplay : uint8_t { kSigned = 0x00, kUnsigned = 0x10, kHexadecimal = 0x20 };

// The ids of a box container's children, first to last.
using ItemOrder = std::vector<uint16_t>;

// Nothing; a number, boolean or option index (the bits as stored: the value kind gives width and sign); a text; a date
// or time; or an order.
using WidgetValue = std::variant<std::monostate, uint64_t, std::u16string, EFI_TIME, ItemOrder>;

struct TextRangeContent {
  uint16_t minimumLength = 0;
  uint16_t maximumLength = 0;
};

struct OptionEntry {
  std::optional<std::u16string> text;
  bool operator==(const OptionEntry&) const = default;
};

struct OptionListContent {
  std::vector<OptionEntry> options;
  std::optional<std::u16string> fixedText = std::nullopt;  // A drop-down shows it in place of the chosen option.
  bool operator==(const OptionListContent&) const = default;
};

// The bounds are read like the value: by the widget's value kind.
struct NumericRangeContent {
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  NumberDisplay display = NumberDisplay::kSigned;
  // Shown with leading zeros up to this many digits, as a clock's minutes are.
  uint8_t shownDigits = 0;
};

using WidgetContent = std::variant<std::monostate, TextRangeContent, OptionListContent, NumericRangeContent>;

constexpr bool IsSignedKind(WIDGET_VALUE_KIND kind) { return kind >= VALUE_INT8 && kind <= VALUE_INT64; }
constexpr bool IsNumberKind(WIDGET_VALUE_KIND kind) {
  return IsSignedKind(kind) || (kind >= VALUE_UINT8 && kind <= VALUE_UINT64);
}
inline bool HasValue(const WidgetValue& value) { return !std::holds_alternative<std::monostate>(value); }

// A number, boolean or text as `width` bytes of a question's storage: cut, or padded with zeros.
std::vector<uint8_t> ValueToStorage(const WidgetValue& value, size_t width);

// The bits of a number at the width of its kind, extended to 64 by its sign.
uint64_t ReadNumber(uint64_t bits, WIDGET_VALUE_KIND kind);

// The display text of a value; nothing when the value or its kind has no text form. Passwords come back unmasked.
std::optional<std::u16string> ValueToText(const WidgetValue& value, WIDGET_VALUE_KIND kind,
                                          NumberDisplay display = NumberDisplay::kSigned);
std::u16string NumberToText(uint64_t bits, WIDGET_VALUE_KIND kind, NumberDisplay display);
std::u16string TimeToText(const EFI_TIME& time, WIDGET_VALUE_KIND kind);
std::u16string Int64ToDecimalString(int64_t number);

// The value of an edited text. A number has 64 bits whatever its kind, so that the caller can check its range; one
// that 64 bits of the kind's signedness cannot hold gives no value.
WidgetValue TextToValue(std::u16string_view text, WIDGET_VALUE_KIND kind, NumberDisplay display);
std::optional<uint64_t> HexTextToValue(std::u16string_view text);

// The characters that a number needs, its minus sign included. Zero counts none.
uint16_t CountDigits(uint64_t bits, NumberDisplay display, WIDGET_VALUE_KIND kind);
