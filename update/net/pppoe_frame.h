// PPPoE's frames, of the discovery and of the session stage: reading and building them, and the tags of discovery.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/base/bytes.h"

using MacAddress = std::array<uint8_t, 6>;

constexpr uint16_t kEtherTypePppoeDiscovery = 0x8863;
constexpr uint16_t kEtherTypePppoeSession = 0x8864;
constexpr size_t kEthernetHeaderSize = 14;
constexpr size_t kPppoeHeaderSize = kEthernetHeaderSize + 6;  // Ethernet and PPPoE headers together.
constexpr size_t kPppoeMaxPayload = 1484;

enum class PppoeCode : uint8_t { Session = 0x00, Pado = 0x07, Padi = 0x09, Padr = 0x19, Pads = 0x65, Padt = 0xA7 };

enum class PppoeTagType : uint16_t {
  End = 0x0000,
  ServiceName = 0x0101,
  AcName = 0x0102,
  HostUniq = 0x0103,
  AcCookie = 0x0104,
  ServiceNameError = 0x0201,
  AcSystemError = 0x0202,
  GenericError = 0x0203,
};

struct PppoeFrame {
  MacAddress destination;
  MacAddress source;
  uint16_t etherType;
  uint8_t code;
  uint16_t sessionId;  // In host order.
  ByteView payload;    // Exactly the length that the header claims.
};

struct PppoeTag {
  uint16_t type;
  ByteView value;
};

// A whole Ethernet frame. Nothing when it is shorter than its headers or than the payload that it claims, or when
// its version and type are not 1 and 1. Padding behind the payload is left out.
std::optional<PppoeFrame> ParsePppoeFrame(ByteView frame);

// The tags of a discovery payload, up to an End tag or the payload's end; nothing when a tag runs past the end.
std::optional<std::vector<PppoeTag>> ParsePppoeTags(ByteView payload);

Bytes BuildPppoeFrame(const MacAddress& destination, const MacAddress& source, uint16_t etherType, PppoeCode code,
                      uint16_t sessionId, ByteView payload);
