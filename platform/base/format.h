// Formatted printing into UTF-16 text.
//
// A conversion is '%', an optional '0', an optional width (digits, or '*' for the next argument), an optional 'l', and:
//   s S a  UTF-16 or ASCII text      c    a character           d i u  a decimal number
//   x X    hexadecimal, a-f or A-F   g G  a GUID, a-f or A-F    r      the name of a status
//   t      an EFI_TIME               %    itself
// Numbers are right-aligned in the width. Any other conversion character is written as it stands.
//
// Arguments carry their types, so a format may come from a translation: a conversion that has no argument, or one of
// the wrong kind, prints nothing.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/uefi/types.h"

struct FormatArgument {
  enum class Kind : uint8_t { Signed, Unsigned, Utf16, Ascii, Guid, Time };

  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> FormatArgument(T value)
      : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), number(static_cast<uint64_t>(value)) {}
  FormatArgument(std::u16string_view text) : kind(Kind::Utf16), number(text.size()), data(text.data()) {}
  FormatArgument(std::string_view text) : kind(Kind::Ascii), number(text.size()), data(text.data()) {}
  FormatArgument(const char16_t* text) : FormatArgument(std::u16string_view(text ? text : u"")) {}
  FormatArgument(const char* text) : FormatArgument(std::string_view(text ? text : "")) {}
  FormatArgument(const EFI_GUID& guid) : kind(Kind::Guid), data(&guid) {}
  FormatArgument(const EFI_TIME& time) : kind(Kind::Time), data(&time) {}

  Kind kind;
  uint64_t number = 0;  // The value, or the length of a text.
  const void* data = nullptr;
};

std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArgument> arguments);
std::string FormatList(std::string_view format, std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
std::u16string Format(std::u16string_view format, const Arguments&... arguments) {
  return FormatList(format, {FormatArgument(arguments)...});
}

template <typename... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments) {
  return FormatList(format, {FormatArgument(arguments)...});
}
