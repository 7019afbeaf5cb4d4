// DNS messages for one A query: the query as sent and the check of an answer. Answers come from the network, so an
// answer is accepted only when it is the response to the query in flight, and nothing in it is read past its end.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

constexpr uint16_t kDnsPort = 53;
constexpr size_t kDnsMaxLabel = 31;
constexpr size_t kDnsMaxQuery = 128;

// The query for the A record of `host`: recursion desired, one question. Nothing for a name with an empty label, a
// label over kDnsMaxLabel characters, or a query over kDnsMaxQuery bytes.
std::optional<Bytes> BuildDnsQuery(std::string_view host, uint16_t id);

// The first IN A address of an answer to `query`; nothing when the answer is not a response to it (id, flags,
// question) or carries no such address.
std::optional<EFI_IPv4_ADDRESS> CheckDnsResponse(ByteView query, ByteView answer);

// A 32-bit value from the clock, as the DNS id and the PPP magic numbers use it.
uint32_t TimeBasedRandom(const EFI_TIME& time);
