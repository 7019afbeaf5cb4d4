#include "update/net/ipv4_address.h"

#include "platform/base/format.h"
#include "platform/base/text.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

std::string AddressText(const EFI_IPv4_ADDRESS& address) {
  return Format("%d.%d.%d.%d", address.Addr[0], address.Addr[1], address.Addr[2], address.Addr[3]);
}

std::optional<EFI_IPv4_ADDRESS> TextToIPv4(std::u16string_view text) {
  size_t position = 0;
  while (position < text.size() && IsBlank(text[position])) ++position;
  EFI_IPv4_ADDRESS address{};
  for (int part = 0; part < 4; ++part) {
    const size_t start = position;
    while (position < text.size() && IsDigit(text[position])) ++position;
    const auto value = ParseUnsigned(text.substr(start, position - start));
    if (!value || *value > 255) return std::nullopt;
    address.Addr[part] = static_cast<uint8_t>(*value);
    if (part < 3) {
      if (position >= text.size() || text[position] != u'.') return std::nullopt;
      ++position;
    }
  }
  if (position < text.size() && !IsBlank(text[position])) return std::nullopt;
  return address;
}
