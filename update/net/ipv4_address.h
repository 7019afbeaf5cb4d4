// IPv4 addresses: comparing them, and turning them into text and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uefi/network.h"

inline bool IsZeroAddress(const EFI_IPv4_ADDRESS& address) {
  return (address.Addr[0] | address.Addr[1] | address.Addr[2] | address.Addr[3]) == 0;
}

inline bool SameAddress(const EFI_IPv4_ADDRESS& a, const EFI_IPv4_ADDRESS& b) {
  return a.Addr[0] == b.Addr[0] && a.Addr[1] == b.Addr[1] && a.Addr[2] == b.Addr[2] && a.Addr[3] == b.Addr[3];
}

// "%d.%d.%d.%d", for the debug output.
std::string AddressText(const EFI_IPv4_ADDRESS& address);

// A dotted quad such as u" 10.0.0.1"; leading blanks and a blank with anything after the address are allowed.
std::optional<EFI_IPv4_ADDRESS> TextToIPv4(std::u16string_view text);
