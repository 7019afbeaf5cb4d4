// A wired connection's addressing by DHCP.
#pragma once

#include <memory>

#include "platform/uefi/network.h"

// The lease of a controller, with one default route through the router. The route table is allocated from pool for
// the caller. EFI_TIMEOUT when no server answered within about ten seconds; an error when the exchange ended without
// a lease. The DHCP child is destroyed on every path.
EFI_STATUS CableInit(EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA& ipConfig);
