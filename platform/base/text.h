// Conversions and small helpers for UTF-16 and ASCII text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

// Each byte becomes one character.
std::u16string Widen(std::string_view text);
// Each character keeps its low byte.
std::string Narrow(std::u16string_view text);

// The text in a field: up to its terminator, or all of it when there is none.
std::u16string Utf16FromBytes(ByteView field);
std::string AsciiFromBytes(ByteView field);

// Copies as much of `text` as fits before a terminator, and zeroes the rest of `field`.
void CopyToField(std::span<char16_t> field, std::u16string_view text);
void CopyToField(std::span<char> field, std::string_view text);

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
constexpr bool IsAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
constexpr bool IsAsciiLetter(char16_t c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr char16_t ToAsciiUpper(char16_t c) { return IsAsciiLower(c) ? static_cast<char16_t>(c - u'a' + u'A') : c; }
constexpr char16_t ToAsciiLower(char16_t c) { return IsAsciiUpper(c) ? static_cast<char16_t>(c - u'A' + u'a') : c; }

constexpr std::optional<uint8_t> HexDigitValue(char16_t c) {
  if (IsDigit(c)) return static_cast<uint8_t>(c - u'0');
  const char16_t upper = ToAsciiUpper(c);
  if (upper >= u'A' && upper <= u'F') return static_cast<uint8_t>(upper - u'A' + 10);
  return std::nullopt;
}

// Only the letters of ASCII change.
std::u16string ToAsciiUpper(std::u16string_view text);
std::u16string ToAsciiLower(std::u16string_view text);
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The number that all of `digits` spell in base 10 or 16; nothing for no digits, another character or an overflow.
std::optional<uint64_t> ParseUnsigned(std::u16string_view digits, unsigned base = 10);
std::optional<uint64_t> ParseUnsigned(std::string_view digits, unsigned base = 10);
