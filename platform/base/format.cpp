#include "platform/base/format.h"

#include "platform/base/status.h"
#include "platform/base/text.h"

namespace {

using Kind = FormatArgument::Kind;

// Keeps a damaged format from asking for all of memory.
constexpr size_t kMaximumWidth = 256;

struct Conversion {
  bool zeroPadded = false;
  bool isLong = false;
  size_t width = 0;
  char16_t letter = 0;
};

std::u16string Digits(uint64_t value, unsigned base) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), u"0123456789abcdef"[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

std::u16string Pad(std::u16string sign, const std::u16string& digits, const Conversion& conversion) {
  const size_t padding = conversion.width - std::min(conversion.width, sign.size() + digits.size());
  if (conversion.zeroPadded) return sign.append(padding, u'0') + digits;
  return std::u16string(padding, u' ') + sign + digits;
}

std::u16string NumberText(const FormatArgument& argument, const Conversion& conversion) {
  const uint64_t value = argument.number;
  const bool negative = argument.kind == Kind::Signed && static_cast<int64_t>(value) < 0;
  const uint64_t bits = negative && !conversion.isLong ? static_cast<uint32_t>(value) : value;
  switch (conversion.letter) {
    case u'c': return {static_cast<char16_t>(value)};
    case u'd':
    case u'i': return negative ? Pad(u"-", Digits(0 - value, 10), conversion) : Pad({}, Digits(value, 10), conversion);
    case u'u': return Pad({}, Digits(bits, 10), conversion);
    case u'x': return Pad({}, Digits(bits, 16), conversion);
    case u'X': return Pad({}, ToAsciiUpper(Digits(bits, 16)), conversion);
    case u'r':
      if (const char* name = EfiStatusName(value)) return Widen(name);
      return Format(u"Status Code(%X)", static_cast<uint32_t>(value));
    default: return {};
  }
}

std::u16string GuidText(const EFI_GUID& guid) {
  const uint8_t* tail = guid.Data4;
  return Format(u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uint32_t{guid.Data1}, uint16_t{guid.Data2},
                uint16_t{guid.Data3}, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::u16string TimeText(const EFI_TIME& time) {
  return Format(u"%02d/%02d/%04d %02d:%02d", time.Month, time.Day, time.Year, time.Hour, time.Minute);
}

std::u16string ArgumentText(const FormatArgument& argument, const Conversion& conversion) {
  const auto isOneOf = [&](std::u16string_view letters) { return letters.find(conversion.letter) != letters.npos; };
  switch (argument.kind) {
    case Kind::Signed:
    case Kind::Unsigned: return NumberText(argument, conversion);
    case Kind::Utf16:
      if (isOneOf(u"sSa")) return {static_cast<const char16_t*>(argument.data), argument.number};
      break;
    case Kind::Ascii:
      if (isOneOf(u"sSa")) return Widen({static_cast<const char*>(argument.data), argument.number});
      break;
    case Kind::Guid:
      if (isOneOf(u"g")) return GuidText(*static_cast<const EFI_GUID*>(argument.data));
      if (isOneOf(u"G")) return ToAsciiUpper(GuidText(*static_cast<const EFI_GUID*>(argument.data)));
      break;
    case Kind::Time:
      if (isOneOf(u"t")) return TimeText(*static_cast<const EFI_TIME*>(argument.data));
      break;
  }
  return {};
}

class Formatter {
 public:
  Formatter(std::u16string_view format, std::span<const FormatArgument> arguments)
      : format_(format), arguments_(arguments) {}

  std::u16string Run() {
    constexpr std::u16string_view kLettersWithArgument = u"sSacdiuxXgGrt";
    std::u16string text;
    while (!format_.empty()) {
      if (!Accept(u'%')) {
        text.push_back(Next());
        continue;
      }
      const Conversion conversion = ParseConversion();
      if (kLettersWithArgument.find(conversion.letter) == kLettersWithArgument.npos) {
        if (conversion.letter != 0) text.push_back(conversion.letter);
      } else if (const FormatArgument* argument = NextArgument()) {
        text += ArgumentText(*argument, conversion);
      }
    }
    return text;
  }

 private:
  char16_t Next() {
    if (format_.empty()) return 0;
    const char16_t c = format_.front();
    format_.remove_prefix(1);
    return c;
  }

  bool Accept(char16_t c) { return format_.starts_with(c) && Next(); }

  const FormatArgument* NextArgument() {
    if (arguments_.empty()) return nullptr;
    const FormatArgument* argument = &arguments_.front();
    arguments_ = arguments_.subspan(1);
    return argument;
  }

  Conversion ParseConversion() {
    Conversion conversion;
    conversion.zeroPadded = Accept(u'0');
    if (Accept(u'*')) {
      if (const FormatArgument* width = NextArgument())
        conversion.width = std::min<uint64_t>(width->number, kMaximumWidth);
    }
    while (!format_.empty() && IsDigit(format_.front())) {
      conversion.width = std::min(conversion.width * 10 + (Next() - u'0'), kMaximumWidth);
    }
    conversion.isLong = Accept(u'l');
    conversion.letter = Next();
    return conversion;
  }

  std::u16string_view format_;
  std::span<const FormatArgument> arguments_;
};

}  // namespace

std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArgument> arguments) {
  return Formatter(format, arguments).Run();
}

std::string FormatList(std::string_view format, std::initializer_list<FormatArgument> arguments) {
  return Narrow(FormatList(Widen(format), arguments));
}
