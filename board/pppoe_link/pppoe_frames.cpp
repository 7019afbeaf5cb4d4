#include "board/pppoe_link/pppoe_frames.h"

#include <algorithm>
#include <cstring>

namespace board::pppoe {
namespace {

constexpr uint16_t kPppIpv4 = 0x0021;
constexpr uint8_t kTcp = 6;
constexpr uint8_t kSyn = 0x02;
constexpr uint8_t kEndOfOptions = 0, kNoOperation = 1, kSegmentSize = 2;

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

void Write16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

// The one's-complement sum of big-endian 16-bit words, an odd last byte padded with zero.
uint32_t Sum(std::span<const uint8_t> bytes, uint32_t sum = 0) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) sum += Read16(bytes.data() + i);
  if (bytes.size() % 2) sum += static_cast<uint32_t>(bytes.back() << 8);
  return sum;
}

uint16_t Fold(uint32_t sum) {
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// Over the pseudo-header (the addresses, the protocol and the length) and the segment as it stands: 0 for a segment
// whose checksum holds, and otherwise the checksum once its own field is 0.
uint16_t TcpChecksum(std::span<const uint8_t> ip, std::span<const uint8_t> segment) {
  const uint32_t pseudoHeader = Sum(ip.subspan(12, 8)) + kTcp + static_cast<uint32_t>(segment.size());
  return Fold(Sum(segment, pseudoHeader));
}

}  // namespace

void ClampSegmentSize(std::span<uint8_t> packet) {
  if (packet.size() < 20 || packet[0] >> 4 != 4 || packet[9] != kTcp) return;
  const size_t headerSize = (packet[0] & 0x0F) * 4u;
  const size_t length = Read16(packet.data() + 2);
  // Only a whole segment: the first fragment alone cannot have its checksum mended.
  if (headerSize < 20 || length > packet.size() || length < headerSize + 20 || (Read16(packet.data() + 6) & 0x3FFF))
    return;
  const std::span<uint8_t> segment = packet.subspan(headerSize, length - headerSize);
  const size_t optionsEnd = (segment[12] >> 4) * 4u;
  if (!(segment[13] & kSyn) || optionsEnd < 20 || optionsEnd > segment.size()) return;
  for (size_t at = 20; at < optionsEnd;) {
    const uint8_t kind = segment[at];
    if (kind == kEndOfOptions) return;
    if (kind == kNoOperation) {
      ++at;
      continue;
    }
    if (at + 1 >= optionsEnd) return;
    const uint8_t size = segment[at + 1];
    if (size < 2 || at + size > optionsEnd) return;
    if (kind == kSegmentSize && size == 4) {
      // A damaged segment stays damaged, for its receiver to drop.
      if (Read16(segment.data() + at + 2) <= kMaxSegment || TcpChecksum(packet, segment) != 0) return;
      Write16(segment.data() + at + 2, kMaxSegment);
      Write16(segment.data() + 16, 0);
      Write16(segment.data() + 16, TcpChecksum(packet, segment));
      return;
    }
    at += size;
  }
}

uint16_t FrameType(std::span<const uint8_t> frame) {
  return frame.size() < kEthernetHeader ? 0 : Read16(frame.data() + 12);
}

size_t WrapIpv4(const BrixPppoeData& session, std::span<const uint8_t> packet, std::span<uint8_t> out) {
  // The packet's own length decides; the managed network may hand over a padded buffer.
  if (packet.size() < 20 || packet[0] >> 4 != 4) return 0;
  const size_t length = Read16(packet.data() + 2);
  if (length < 20 || length > packet.size()) return 0;
  const size_t size = kEthernetHeader + kSessionHeader + length;
  if (size > out.size() || size > kMaxFrame) return 0;
  uint8_t* frame = out.data();
  std::memcpy(frame, session.ServerAddress, 6);
  std::memcpy(frame + 6, session.ClientAddress, 6);
  Write16(frame + 12, session.EtherType);
  frame[14] = session.VersionType;
  frame[15] = session.Code;
  std::memcpy(frame + 16, session.SessionId, 2);
  Write16(frame + 18, static_cast<uint16_t>(length + 2));
  Write16(frame + 20, session.PppProtocol);
  std::memcpy(frame + 22, packet.data(), length);
  ClampSegmentSize({frame + 22, length});
  return size;
}

size_t UnwrapIpv4(const BrixPppoeData& session, std::span<uint8_t> frame) {
  if (frame.size() < kEthernetHeader + kSessionHeader) return 0;
  uint8_t* bytes = frame.data();
  if (Read16(bytes + 12) != session.EtherType || bytes[14] != session.VersionType || bytes[15] != session.Code ||
      std::memcmp(bytes + 16, session.SessionId, 2) != 0 || std::memcmp(bytes + 6, session.ServerAddress, 6) != 0 ||
      Read16(bytes + 20) != kPppIpv4)
    return 0;
  // The session length counts the PPP protocol field and the packet; Ethernet padding may follow.
  const size_t length = Read16(bytes + 18);
  if (length < 2 + 20 || length > frame.size() - kEthernetHeader - 6) return 0;
  const size_t packet = length - 2;
  std::memmove(bytes + kEthernetHeader, bytes + kEthernetHeader + kSessionHeader, packet);
  std::memcpy(bytes, session.ClientAddress, 6);
  std::memcpy(bytes + 6, session.ServerAddress, 6);
  Write16(bytes + 12, kIpv4Type);
  ClampSegmentSize({bytes + kEthernetHeader, packet});
  return kEthernetHeader + packet;
}

std::optional<std::array<uint8_t, kArpFrame>> AnswerArp(const BrixPppoeData& session, std::span<const uint8_t> frame) {
  if (frame.size() < kArpFrame || FrameType(frame) != kArpType) return std::nullopt;
  const uint8_t* arp = frame.data() + kEthernetHeader;
  // Ethernet and IPv4, a request.
  if (Read16(arp) != 1 || Read16(arp + 2) != kIpv4Type || arp[4] != 6 || arp[5] != 4 || Read16(arp + 6) != 1)
    return std::nullopt;
  const uint8_t* senderMac = arp + 8;
  const uint8_t* senderIp = arp + 14;
  const uint8_t* targetIp = arp + 24;
  const uint8_t zero[4] = {};
  if (std::memcmp(senderIp, zero, 4) == 0 || std::memcmp(senderIp, targetIp, 4) == 0) return std::nullopt;
  std::array<uint8_t, kArpFrame> reply{};
  uint8_t* out = reply.data();
  std::memcpy(out, senderMac, 6);
  std::memcpy(out + 6, session.ServerAddress, 6);
  Write16(out + 12, kArpType);
  uint8_t* answer = out + kEthernetHeader;
  std::memcpy(answer, arp, 6);
  Write16(answer + 6, 2);
  std::memcpy(answer + 8, session.ServerAddress, 6);
  std::memcpy(answer + 14, targetIp, 4);
  std::memcpy(answer + 18, senderMac, 6);
  std::memcpy(answer + 24, senderIp, 4);
  return reply;
}

}  // namespace board::pppoe
