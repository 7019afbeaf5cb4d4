// The record that an open PPPoE session publishes, so that another driver can carry IPv4 in it: it wraps IPv4
// packets into session frames and unwraps the frames that arrive.
#pragma once

#include "platform/uefi/types.h"

struct [[gnu::packed]] BrixPppoeData {
  static constexpr EFI_GUID kGuid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;

  uint8_t Active;  // 1 while the session is open.
  uint8_t ClientAddress[6];
  uint8_t ServerAddress[6];
  uint8_t Reserved;
  uint16_t EtherType;    // 0x8864, in host order.
  uint8_t VersionType;   // 0x11
  uint8_t Code;          // 0
  uint8_t SessionId[2];  // In network order, as the server sent it.
  uint16_t PppProtocol;  // 0x0021, in host order.
};
static_assert(sizeof(BrixPppoeData) == 22);
