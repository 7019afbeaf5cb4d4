// A wired connection's addressing by DHCP.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/network.h"

// The lease of a controller, with one default route through the router. The route table is allocated from pool for
// the caller. EFI_TIMEOUT when no server answered within about ten seconds; an error when the exchange ended without
// a lease. The DHCP child is destroyed on every path.
EFI_STATUS CableInit(EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA& ipConfig);

// The DNS servers that the last lease taken named (its option 6), in the server's order; empty before one.
const std::vector<EFI_IPv4_ADDRESS>& LeaseDnsServers();

// The DNS servers of a DHCP reply's options, from the packet as the stack hands it over (its Size and Length
// first). Nothing is read beyond `packet` or the Length.
std::vector<EFI_IPv4_ADDRESS> DnsServersOfReply(ByteView packet);
