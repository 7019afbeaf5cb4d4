// The online update: connects by DHCP, PPPoE or fixed addresses, asks the update server's index for a newer
// firmware, downloads and unpacks it, checks it with its own flash driver and flashes it. Its entry points are those
// that the flash utility calls (update/flash/online_entry.h).
#pragma once

#include <string_view>

#include "update/net/network_protocols.h"

// How the connection came to an end, which picks the texts of the result panel and whether it is torn down.
enum class NetworkError : uint8_t {
  kConnection = 0,      // nothing to tear down
  kConnectionLost = 1,  // torn down
  kIndexNotFound = 2,   // torn down
  kDownloadFailed = 3,  // torn down
  kUpToDate = 4,        // the connection stays
};

// The index's path on the server for this board.
std::string IndexPath(bool factory);
