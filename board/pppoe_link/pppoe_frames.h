// The frames of the PPPoE link: IPv4 packets wrapped into session frames and back, and the answers to the IPv4
// stack's address requests, which the point-to-point link makes trivial. Free of firmware calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/protocols/pppoe_session.h"

namespace board::pppoe {

constexpr size_t kEthernetHeader = 14;
constexpr size_t kSessionHeader = 8;  // Version and type, code, session id, length, PPP protocol.
constexpr size_t kMaxFrame = 1514;
constexpr size_t kArpFrame = kEthernetHeader + 28;
// The largest IPv4 packet that a session frame carries, and the largest TCP segment that fits it without options.
constexpr size_t kMaxPacket = kMaxFrame - kEthernetHeader - kSessionHeader;
constexpr uint16_t kMaxSegment = kMaxPacket - 20 - 20;
constexpr uint16_t kIpv4Type = 0x0800;
constexpr uint16_t kArpType = 0x0806;

// The Ethernet type of a whole frame; 0 for a frame too short to have one.
uint16_t FrameType(std::span<const uint8_t> frame);

// Lowers the maximum segment size that a TCP SYN of an IPv4 packet offers to kMaxSegment, mending the checksum.
// The IPv4 stack offers what fits a plain Ethernet frame, and a server that sends that much is never told otherwise
// where the path's "fragmentation needed" messages are filtered. Anything else is left as it is.
void ClampSegmentSize(std::span<uint8_t> packet);

// Builds the session frame that carries `packet` (an IPv4 packet without Ethernet header) into `out`; returns its
// size, or 0 when the packet is no IPv4 packet or the frame would not fit. A SYN's segment size is clamped.
size_t WrapIpv4(const BrixPppoeData& session, std::span<const uint8_t> packet, std::span<uint8_t> out);

// Turns a session frame of `session` that carries IPv4 into the Ethernet frame that the IPv4 stack expects, in place;
// returns the new size, or 0 when the frame is anything else (discovery, link control, another session or sender).
// A SYN's segment size is clamped, so that the stack's own segments fit the session too.
size_t UnwrapIpv4(const BrixPppoeData& session, std::span<uint8_t> frame);

// The reply to an ARP request frame of the IPv4 stack: every address is reached through the server. Nothing for
// replies, probes of the station's own address and malformed frames.
std::optional<std::array<uint8_t, kArpFrame>> AnswerArp(const BrixPppoeData& session, std::span<const uint8_t> frame);

}  // namespace board::pppoe
