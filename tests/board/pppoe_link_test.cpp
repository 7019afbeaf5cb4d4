#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/pppoe_link/pppoe_frames.h"

namespace board::pppoe {
namespace {

const BrixPppoeData kSession = {.Active = 1,
                                .ClientAddress = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56},
                                .ServerAddress = {0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF},
                                .Reserved = 0,
                                .EtherType = 0x8864,
                                .VersionType = 0x11,
                                .Code = 0,
                                .SessionId = {0x00, 0x05},
                                .PppProtocol = 0x0021};

// An IPv4 header of `length` bytes in all, from 10.64.64.2 to 10.0.2.2, followed by a counting payload.
std::vector<uint8_t> Packet(size_t length) {
  std::vector<uint8_t> packet = {0x45,
                                 0,
                                 static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length),
                                 0,
                                 0,
                                 0,
                                 0,
                                 64,
                                 17,
                                 0,
                                 0,
                                 10,
                                 64,
                                 64,
                                 2,
                                 10,
                                 0,
                                 2,
                                 2};
  while (packet.size() < length) packet.push_back(static_cast<uint8_t>(packet.size()));
  return packet;
}

TEST(PppoeLink, WrapsAPacketIntoASessionFrameAndBack) {
  const std::vector<uint8_t> packet = Packet(60);
  std::vector<uint8_t> padded = packet;
  padded.resize(80);  // What follows the packet's own length stays behind.
  std::vector<uint8_t> frame(kMaxFrame);
  const size_t size = WrapIpv4(kSession, padded, frame);
  ASSERT_EQ(size, 14u + 8 + 60);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 22),
            (std::vector<uint8_t>{0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF, 0x52, 0x54, 0x00, 0x12, 0x34,
                                  0x56, 0x88, 0x64, 0x11, 0x00, 0x00, 0x05, 0x00, 62,   0x00, 0x21}));
  EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 22, frame.begin() + size), packet);

  // The server's answer comes back the same way, with Ethernet padding, and turns into a plain IPv4 frame to us.
  std::vector<uint8_t> answer(frame.begin(), frame.begin() + size);
  std::copy_n(kSession.ClientAddress, 6, answer.begin());
  std::copy_n(kSession.ServerAddress, 6, answer.begin() + 6);
  answer.resize(answer.size() + 10, 0xEE);
  const size_t unwrapped = UnwrapIpv4(kSession, answer);
  ASSERT_EQ(unwrapped, 14u + 60);
  EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.begin() + 14),
            (std::vector<uint8_t>{0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF, 0x08, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 14, answer.begin() + unwrapped), packet);
}

TEST(PppoeLink, RefusesWhatIsNoIpv4OrDoesNotFit) {
  std::vector<uint8_t> frame(kMaxFrame);
  std::vector<uint8_t> packet = Packet(60);
  packet[0] = 0x60;  // IPv6
  EXPECT_EQ(WrapIpv4(kSession, packet, frame), 0u);
  packet = Packet(60);
  packet[3] = 61;  // claims more than there is
  EXPECT_EQ(WrapIpv4(kSession, packet, frame), 0u);
  EXPECT_EQ(WrapIpv4(kSession, std::vector<uint8_t>(Packet(19)), frame), 0u);
  EXPECT_EQ(WrapIpv4(kSession, Packet(1493), frame), 0u);  // above the session's MTU
  EXPECT_EQ(WrapIpv4(kSession, Packet(1492), frame), kMaxFrame);
}

TEST(PppoeLink, UnwrapsOnlyIpv4OfItsOwnSessionAndServer) {
  std::vector<uint8_t> good(kMaxFrame);
  good.resize(WrapIpv4(kSession, Packet(40), good));
  std::copy_n(kSession.ClientAddress, 6, good.begin());
  std::copy_n(kSession.ServerAddress, 6, good.begin() + 6);
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  const Case cases[] = {
      {"discovery type", 13, 0x63}, {"other session", 17, 0x06}, {"other sender", 11, 0x00},
      {"link control", 20, 0xC0},   {"code not zero", 15, 0x07}, {"length past the frame", 19, 63},
      {"length too short", 19, 21}, {"version", 14, 0x21},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> frame = good;
    frame[c.offset] = c.value;
    EXPECT_EQ(UnwrapIpv4(kSession, frame), 0u) << c.name;
    frame[c.offset] = good[c.offset];
  }
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_EQ(UnwrapIpv4(kSession, std::span(good).first(cut)), 0u) << cut;
  std::vector<uint8_t> frame = good;
  EXPECT_EQ(UnwrapIpv4(kSession, frame), 14u + 40);
}

std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// An IPv4 packet from 10.64.64.2 to 10.0.2.2 around a TCP segment given in hexadecimal.
std::vector<uint8_t> TcpPacket(std::string_view segment) {
  std::vector<uint8_t> packet = Packet(20);
  const std::vector<uint8_t> tcp = Hex(segment);
  packet[3] = static_cast<uint8_t>(20 + tcp.size());
  packet[6] = 0x40;  // Don't fragment, as the stack sends it.
  packet[9] = 6;
  packet.insert(packet.end(), tcp.begin(), tcp.end());
  return packet;
}

// SYNs that offer 1460 bytes, as the firmware's stack does, with the options laid out as it does and shifted by a
// byte; their checksums after the clamp were worked out apart from the code.
constexpr std::string_view kSyn = "c000005001020304000000008002ffff54770000020405b40103030701010402";
constexpr std::string_view kClampedSyn = "c000005001020304000000008002ffff547f0000020405ac0103030701010402";
constexpr std::string_view kShiftedSyn = "c000005001020304000000007002ffffb52a000001020405b40303070402";
constexpr std::string_view kClampedShiftedSyn = "c000005001020304000000007002ffffbd2a000001020405ac0303070402";

TEST(PppoeLink, ClampsTheSegmentSizeOfSynsBothWays) {
  for (const auto& [syn, clamped] : {std::pair{kSyn, kClampedSyn}, std::pair{kShiftedSyn, kClampedShiftedSyn}}) {
    std::vector<uint8_t> frame(kMaxFrame);
    const size_t size = WrapIpv4(kSession, TcpPacket(syn), frame);
    ASSERT_NE(size, 0u);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 22, frame.begin() + size), TcpPacket(clamped)) << syn;

    // The server's SYN, unwrapped.
    std::vector<uint8_t> answer(frame.begin(), frame.begin() + 22);
    std::copy_n(kSession.ClientAddress, 6, answer.begin());
    std::copy_n(kSession.ServerAddress, 6, answer.begin() + 6);
    const std::vector<uint8_t> packet = TcpPacket(syn);
    answer.insert(answer.end(), packet.begin(), packet.end());
    const size_t unwrapped = UnwrapIpv4(kSession, answer);
    ASSERT_NE(unwrapped, 0u);
    EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 14, answer.begin() + unwrapped), TcpPacket(clamped)) << syn;
  }
  EXPECT_EQ(kMaxSegment, 1452);
}

TEST(PppoeLink, LeavesOtherSegmentsAsTheyAre) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packet;
  };
  std::vector<Case> cases = {
      {"an offer that fits", TcpPacket("c000005001020304000000008002ffff54b30000020405780103030701010402")},
      {"no SYN", TcpPacket("c000005001020304000000008010ffff54690000020405b40103030701010402")},
      {"a damaged checksum", TcpPacket("c000005001020304000000008002ffff54780000020405b40103030701010402")},
      {"options past the header", TcpPacket("c00000500102030400000000f002ffff54770000020405b401030307")},
      {"an option running over", TcpPacket("c000005001020304000000006002ffff5477000001010209")},
      {"no options", TcpPacket("c000005001020304000000005002ffff54770000")},
  };
  std::vector<uint8_t> fragment = TcpPacket(kSyn);
  fragment[6] = 0x20;  // more fragments follow
  cases.push_back({"a first fragment", fragment});
  std::vector<uint8_t> datagram = TcpPacket(kSyn);
  datagram[9] = 17;
  cases.push_back({"UDP", datagram});
  for (const Case& c : cases) {
    std::vector<uint8_t> packet = c.packet;
    ClampSegmentSize(packet);
    EXPECT_EQ(packet, c.packet) << c.name;
  }
}

std::vector<uint8_t> ArpRequest(std::array<uint8_t, 4> sender, std::array<uint8_t, 4> target, uint8_t op = 1) {
  std::vector<uint8_t> frame = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0x08, 0x06,
                                0,    1,    8,    0,    6,    4,    0,    op,   0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
  frame.insert(frame.end(), sender.begin(), sender.end());
  frame.insert(frame.end(), 6, 0);
  frame.insert(frame.end(), target.begin(), target.end());
  return frame;
}

TEST(PppoeLink, AnswersArpRequestsWithTheServer) {
  const auto answer = AnswerArp(kSession, ArpRequest({10, 64, 64, 2}, {10, 0, 2, 2}));
  ASSERT_TRUE(answer);
  const std::vector<uint8_t> expected = {
      0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF, 0x08, 0x06,  // to the asker
      0,    1,    8,    0,    6,    4,    0,    2,                                         // a reply
      0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF, 10,   0,    2,    2,                             // 10.0.2.2 is the server
      0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 10,   64,   64,   2};
  EXPECT_EQ(std::vector<uint8_t>(answer->begin(), answer->end()), expected);

  EXPECT_FALSE(AnswerArp(kSession, ArpRequest({10, 64, 64, 2}, {10, 64, 64, 2})));   // a check of its own address
  EXPECT_FALSE(AnswerArp(kSession, ArpRequest({0, 0, 0, 0}, {10, 64, 64, 2})));      // a probe
  EXPECT_FALSE(AnswerArp(kSession, ArpRequest({10, 64, 64, 2}, {10, 0, 2, 2}, 2)));  // a reply
  const std::vector<uint8_t> request = ArpRequest({10, 64, 64, 2}, {10, 0, 2, 2});
  EXPECT_FALSE(AnswerArp(kSession, std::span(request).first(kArpFrame - 1)));
}

}  // namespace
}  // namespace board::pppoe
