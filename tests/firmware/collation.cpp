// Case-insensitive comparison, for English.

#include "platform/uefi/collation.h"

#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// The pattern knows '*', '?' and sets such as "[0-9A-F]".
bool Matches(std::u16string_view text, std::u16string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == u'*')
    return Matches(text, pattern.substr(1)) || (!text.empty() && Matches(text.substr(1), pattern));
  if (text.empty()) return false;
  if (pattern[0] != u'[')
    return (pattern[0] == u'?' || pattern[0] == text[0]) && Matches(text.substr(1), pattern.substr(1));
  const size_t end = pattern.find(u']');
  if (end == pattern.npos) return false;
  bool inSet = false;
  for (size_t i = 1; i < end; ++i) {
    const char16_t first = pattern[i];
    if (i + 2 < end && pattern[i + 1] == u'-') i += 2;
    inSet |= text[0] >= first && text[0] <= pattern[i];
  }
  return inSet && Matches(text.substr(1), pattern.substr(end + 1));
}

constexpr EFI_UNICODE_COLLATION2_PROTOCOL kCollation{
    .StriColl = [](auto*, const char16_t* a, const char16_t* b) -> intptr_t {
      return ToAsciiUpper(a).compare(ToAsciiUpper(b));
    },
    .MetaiMatch = [](auto*, const char16_t* text,
                     const char16_t* pattern) { return Matches(ToAsciiUpper(text), ToAsciiUpper(pattern)); },
    .StrLwr = [](auto*, char16_t* text) { std::ranges::copy(ToAsciiLower(text), text); },
    .StrUpr = [](auto*, char16_t* text) { std::ranges::copy(ToAsciiUpper(text), text); },
    .FatToStr = nullptr,
    .StrToFat = nullptr,
    .SupportedLanguages = "en",
};

}  // namespace

void InstallCollation() { InstallProtocol(&kCollation); }

}  // namespace sim
