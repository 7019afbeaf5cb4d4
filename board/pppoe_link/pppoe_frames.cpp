#include "board/pppoe_link/pppoe_frames.h"

#include <algorithm>
#include <cstring>

namespace board::pppoe {
namespace {

constexpr uint16_t kPppIpv4 = 0x0021;

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

void Write16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

}  // namespace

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
