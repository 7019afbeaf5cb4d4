// What an integrator chooses when building for a board.
#pragma once

#include <cstdint>
#include <string_view>

// The build passes another version and date when it makes an update image.
#ifndef BRIX_VERSION
#define BRIX_VERSION "2202"
#endif
#ifndef BRIX_BUILD_DATE
#define BRIX_BUILD_DATE "12/26/2026"
#endif

namespace settings {

constexpr std::string_view kBoardModel = "ZENTH Q910X-J";
// Four decimal digits.
constexpr std::string_view kFirmwareVersion = BRIX_VERSION;
// MM/DD/YYYY.
constexpr std::string_view kFirmwareDate = BRIX_BUILD_DATE;

// Where the configuration space of the PCI buses is mapped.
constexpr uint64_t kPciConfigurationBase = 0xF8000000;

// PBKDF2 rounds for a setup password. Changing the number invalidates the passwords that are stored.
constexpr uint32_t kPasswordHashIterations = 10'000;

// The online update. The update server's two names: the first serves the "/AM4/private/" index folder, the second
// "/Z2/". The board's build points the fallback DNS server at its own network.
constexpr std::string_view kUpdateServerHost = "update.brix.test";
constexpr std::string_view kFactoryUpdateServerHost = "factory.brix.test";
constexpr std::string_view kUpdateIndexHost = "index.brix.test";
#ifndef BRIX_FALLBACK_DNS
#define BRIX_FALLBACK_DNS 8, 8, 8, 8
#endif
constexpr uint8_t kFallbackDnsServer[4] = {BRIX_FALLBACK_DNS};
// The Service-Name that PPPoE asks concentrators for.
constexpr std::string_view kPppoeServiceName = "BIOS";

}  // namespace settings
