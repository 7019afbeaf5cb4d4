#include <gtest/gtest.h>

#include "gui/widgets/value.h"

namespace {

constexpr auto kSigned = NumberDisplay::kSigned;
constexpr auto kUnsigned = NumberDisplay::kUnsigned;
constexpr auto kHex = NumberDisplay::kHexadecimal;

TEST(Values, NumbersShowByKindAndDisplay) {
  struct Case {
    uint64_t bits;
    WIDGET_VALUE_KIND kind;
    NumberDisplay display;
    std::u16string_view text;
  };
  const Case cases[] = {
      {255, VALUE_UINT8, kHex, u"FF"},
      {255, VALUE_UINT8, kSigned, u"255"},
      {255, VALUE_INT8, kSigned, u"-1"},
      {0x1FF, VALUE_UINT8, kUnsigned, u"255"},  // only the kind's width counts
      {UINT64_MAX, VALUE_UINT64, kUnsigned, u"18446744073709551615"},
      {UINT64_MAX, VALUE_UINT64, kHex, u"FFFFFFFFFFFFFFFF"},
      {uint64_t{1} << 63, VALUE_INT64, kSigned, u"-9223372036854775808"},
      {0, VALUE_UINT16, kHex, u"0"},
      {0x1A, VALUE_UINT16, kHex, u"1A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToText(c.bits, c.kind, c.display), c.text) << c.bits << " kind " << c.kind;
    EXPECT_EQ(ValueToText(WidgetValue(c.bits), c.kind, c.display), std::u16string(c.text));
  }
  EXPECT_EQ(NumberToText(5, VALUE_STRING, kSigned), u"");
}

TEST(Values, OtherKindsShowAsText) {
  EXPECT_EQ(ValueToText(WidgetValue(uint64_t{2}), VALUE_BOOLEAN), u"1");
  EXPECT_EQ(ValueToText(WidgetValue(uint64_t{0}), VALUE_BOOLEAN), u"0");
  EXPECT_EQ(ValueToText(WidgetValue(u"secret"), VALUE_PASSWORD), u"secret");
  const EFI_TIME time{.Year = 2024, .Month = 1, .Day = 9, .Hour = 7, .Minute = 5, .Second = 3};
  EXPECT_EQ(ValueToText(time, VALUE_DATE), u"01/09/2024");
  EXPECT_EQ(ValueToText(time, VALUE_TIME), u"07:05:03");
  EXPECT_EQ(ValueToText(time, VALUE_HOUR_MINUTE), u"07:05");
  EXPECT_EQ(ValueToText(WidgetValue(), VALUE_UINT8), std::nullopt);
  EXPECT_EQ(ValueToText(WidgetValue(u"x"), VALUE_UINT8), std::nullopt);
}

TEST(Values, EditedTextsParseByKindWithoutOverflow) {
  struct Case {
    std::u16string_view text;
    WIDGET_VALUE_KIND kind;
    NumberDisplay display;
    std::optional<uint64_t> value;
  };
  const Case cases[] = {
      {u"1g", VALUE_UINT8, kHex, std::nullopt},
      {u"1g", VALUE_UINT8, kSigned, 1},
      {u" -12", VALUE_INT32, kSigned, static_cast<uint64_t>(-12)},
      {u"", VALUE_UINT16, kHex, 0},
      {u"", VALUE_UINT16, kUnsigned, 0},
      {u"FFFFFFFFFFFFFFFF", VALUE_UINT64, kHex, UINT64_MAX},
      {u"10000000000000000", VALUE_UINT64, kHex, std::nullopt},
      {u"18446744073709551615", VALUE_UINT64, kUnsigned, UINT64_MAX},
      {u"18446744073709551616", VALUE_UINT64, kUnsigned, std::nullopt},
      {u"9223372036854775808", VALUE_UINT64, kUnsigned, uint64_t{1} << 63},
      {u"9223372036854775808", VALUE_INT64, kSigned, std::nullopt},
      {u"-9223372036854775808", VALUE_INT64, kSigned, uint64_t{1} << 63},
      {u"-5", VALUE_UINT8, kUnsigned, std::nullopt},
      {u"+7x", VALUE_UINT8, kUnsigned, 7},
  };
  for (const Case& c : cases) {
    const WidgetValue value = TextToValue(c.text, c.kind, c.display);
    const auto* number = std::get_if<uint64_t>(&value);
    EXPECT_EQ(number ? std::optional(*number) : std::nullopt, c.value) << std::string(c.text.begin(), c.text.end());
  }
  EXPECT_EQ(TextToValue(u"k m!", VALUE_STRING, kSigned), WidgetValue(u"k m!"));
  EXPECT_FALSE(HasValue(TextToValue(u"1", VALUE_DATE, kSigned)));
}

TEST(Values, StorageKeepsWidthAndBoundsTexts) {
  EXPECT_EQ(ValueToStorage(uint64_t{0x1A}, 2), (std::vector<uint8_t>{0x1A, 0x00}));
  EXPECT_EQ(ValueToStorage(uint64_t{0x1234}, 1), (std::vector<uint8_t>{0x34}));
  EXPECT_EQ(ValueToStorage(u"ab", 6), (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(ValueToStorage(u"abc", 4), (std::vector<uint8_t>{'a', 0, 'b', 0}));
  EXPECT_EQ(ValueToStorage(WidgetValue(), 3), (std::vector<uint8_t>(3)));
}

TEST(Values, DigitsCountTheSign) {
  EXPECT_EQ(CountDigits(0, kSigned, VALUE_INT8), 0);
  EXPECT_EQ(CountDigits(static_cast<uint64_t>(-5), kSigned, VALUE_INT8), 2);
  EXPECT_EQ(CountDigits(0x1F0, kHex, VALUE_UINT16), 3);
  EXPECT_EQ(CountDigits(200, kUnsigned, VALUE_UINT8), 3);
  EXPECT_EQ(Int64ToDecimalString(0), u"0");
  EXPECT_EQ(Int64ToDecimalString(INT64_MIN), u"-9223372036854775808");
}

}  // namespace
