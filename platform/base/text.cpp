#include "platform/base/text.h"

namespace {

template <typename Char>
std::basic_string<Char> TextFromBytes(ByteView field) {
  std::basic_string<Char> text;
  while (const Char c = ReadAt<Char>(field, text.size() * sizeof(Char)).value_or(0)) text.push_back(c);
  return text;
}

template <typename Char>
void CopyTerminated(std::span<Char> field, std::basic_string_view<Char> text) {
  if (field.empty()) return;
  const size_t length = text.copy(field.data(), field.size() - 1);
  std::ranges::fill(field.subspan(length), Char{0});
}

std::u16string MapCharacters(std::u16string_view text, char16_t (*map)(char16_t)) {
  std::u16string result(text);
  for (char16_t& c : result) c = map(c);
  return result;
}

constexpr auto kSameIgnoringCase = [](char16_t a, char16_t b) { return ToAsciiUpper(a) == ToAsciiUpper(b); };

}  // namespace

std::u16string Widen(std::string_view text) {
  const ByteView bytes = ElementBytes(text);
  return {bytes.begin(), bytes.end()};
}

std::string Narrow(std::u16string_view text) { return {text.begin(), text.end()}; }

std::u16string Utf16FromBytes(ByteView field) { return TextFromBytes<char16_t>(field); }
std::string AsciiFromBytes(ByteView field) { return TextFromBytes<char>(field); }

void CopyToField(std::span<char16_t> field, std::u16string_view text) { CopyTerminated(field, text); }
void CopyToField(std::span<char> field, std::string_view text) { CopyTerminated(field, text); }

std::u16string ToAsciiUpper(std::u16string_view text) { return MapCharacters(text, ToAsciiUpper); }
std::u16string ToAsciiLower(std::u16string_view text) { return MapCharacters(text, ToAsciiLower); }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, kSameIgnoringCase);
}
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, kSameIgnoringCase); }

std::optional<uint64_t> ParseUnsigned(std::u16string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t c : digits) {
    const std::optional<uint8_t> digit = HexDigitValue(c);
    if (!digit || *digit >= base) return std::nullopt;
    if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, *digit, &value))
      return std::nullopt;
  }
  return value;
}

std::optional<uint64_t> ParseUnsigned(std::string_view digits, unsigned base) {
  return ParseUnsigned(Widen(digits), base);
}
