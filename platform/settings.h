// What an integrator chooses when building for a board.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "generated/update_key.h"
#include "platform/uefi/types.h"

// The build passes another version and date when it makes an update image.
#ifndef BRIX_VERSION
#define BRIX_VERSION "2202"
#endif
#ifndef BRIX_BOARD_MODEL
#define BRIX_BOARD_MODEL "ZENTH Q910X-J"
#endif
#ifndef BRIX_BUILD_DATE
#define BRIX_BUILD_DATE "12/26/2026"
#endif

namespace settings {

constexpr std::string_view kBoardModel = BRIX_BOARD_MODEL;
// Four decimal digits.
constexpr std::string_view kFirmwareVersion = BRIX_VERSION;
// MM/DD/YYYY.
constexpr std::string_view kFirmwareDate = BRIX_BUILD_DATE;

// Where the configuration space of the PCI buses is mapped.
constexpr uint64_t kPciConfigurationBase = 0xF8000000;

// PBKDF2 rounds for a setup password. Changing the number invalidates the passwords that are stored.
constexpr uint32_t kPasswordHashIterations = 10'000;

// SHA-256 digests of the board maker's certificates. A secure-boot key that holds one of them is reported as the
// board's own.
constexpr std::array<std::array<uint8_t, 32>, 2> kKnownCertificateDigests = {{
    {0x2a, 0x2c, 0x7e, 0x31, 0x39, 0x02, 0xbc, 0xeb, 0x2c, 0xc7, 0x12, 0x3e, 0x14, 0x1a, 0x53, 0x1c,
     0x78, 0xf3, 0xaa, 0x69, 0xa2, 0x69, 0xfd, 0x83, 0xe5, 0x50, 0x43, 0x2f, 0x2e, 0x83, 0x9d, 0x36},
    {0x43, 0xe0, 0xd9, 0x0c, 0x16, 0xeb, 0x41, 0x43, 0x61, 0xda, 0x08, 0xb0, 0x01, 0x55, 0xfc, 0x8e,
     0x87, 0xd0, 0xad, 0x7c, 0xc9, 0xb9, 0xd5, 0x91, 0x38, 0x4c, 0x2e, 0x65, 0x57, 0x4c, 0x60, 0x08},
}};
// The key whose signature an update image must carry, as DER; the build's BRIX_UPDATE_KEY chooses it. Empty when the
// integrator chose none, and then unsigned images are taken.
constexpr std::span<const uint8_t> kUpdatePublicKey = kUpdatePublicKeyDer;

// The GUID-defined sections that an update image may hold. Each names the protocol that expands it, so only protocols
// that are known to expand sections may be called: LZMA and CRC-32.
constexpr EFI_GUID kSectionExtractionGuids[] = {"EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid,
                                                "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid};

// Keeps the keyboard locked while the flash is written: eleven characters.
constexpr std::u16string_view kFlashLockPassword = u"Lumo#Flash3";

// The online update. The update server's two names: the first serves the "/AM4/private/" index folder, the second
// "/Z2/". The board's build points the fallback DNS server at its own network.
constexpr std::string_view kUpdateServerHost = "update.brix.test";
constexpr std::string_view kFactoryUpdateServerHost = "factory.brix.test";
constexpr std::string_view kUpdateIndexHost = "index.brix.test";
// The board as the update server names its index: "/pub/BRIX/mb/idx/<folder>/" this ".idx".
constexpr std::string_view kUpdateIndexModel = "ZENTH-Q910X-J";
#ifndef BRIX_FALLBACK_DNS
#define BRIX_FALLBACK_DNS 8, 8, 8, 8
#endif
constexpr uint8_t kFallbackDnsServer[4] = {BRIX_FALLBACK_DNS};
// The Service-Name that PPPoE asks concentrators for.
constexpr std::string_view kPppoeServiceName = "BIOS";

}  // namespace settings
