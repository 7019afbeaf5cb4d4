/*
 * Drives the PPP state machine by hand, without a network or a real clock. Packets go in through
 * PPP_Dispatch, time passes through Tick, and TakeOutput hands over and clears what the link wants
 * to send. The tests follow the order of a dial-up: LCP opens first, then PAP or CHAP if the peer
 * asks for one, then IPCP, which brings the addresses. Peer plays the other end, and its helpers
 * bring a link to the state that a test starts from.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_writer.h"
#include "tests/firmware/firmware.h"
#include "update/net/ppp_link.h"

namespace {

// The link's random source gives this value each time, so its magic number option is known to be
// 5, 6, 0x11, 0x22, 0x33, 0x44.
constexpr uint32_t kMagic = 0x11223344;

// Makes a packet as it arrives, with the protocol number in front. The length counts code,
// identifier, the length itself and the data, but not the protocol: 4 bytes of options give 8.
Bytes Packet(uint16_t protocol, uint8_t code, uint8_t id, const Bytes& data) {
  ByteWriter payload;
  payload.BigEndianU16(protocol).U8(code).U8(id).BigEndianU16(static_cast<uint16_t>(data.size() + 4)).Bytes(data);
  return payload.Take();
}

// Puts the protocol number back in front, as a sent PppPacket keeps it apart: in its data the code
// is at 0, the identifier at 1, the length at 2 and the options from 4.
Bytes PacketOf(const PppPacket& packet) {
  ByteWriter payload;
  payload.BigEndianU16(packet.protocol).Bytes(packet.data);
  return payload.Take();
}

PPPService::Config Login(std::string login = "brix", std::string password = "secret") {
  return {.login = std::move(login), .password = std::move(password), .random = [] { return kMagic; }};
}

// A concentrator's side of the exchange, far enough to open the link.
struct Peer {
  // Held by reference, so the link has to outlive its peer.
  PPPService& link;

  // Returns everything the link has queued since the last TakeOutput, not only the answer to this
  // packet. Tests that count packets empty the queue first.
  std::vector<PppPacket> Say(uint16_t protocol, uint8_t code, uint8_t id, const Bytes& data) {
    link.PPP_Dispatch(Packet(protocol, code, id, data));
    return link.TakeOutput();
  }
  // Gives the identifier of the first packet that matches. If there is none, the test is marked as
  // failed and goes on with 0.
  uint8_t LastId(const std::vector<PppPacket>& sent, uint16_t protocol, uint8_t code) {
    for (const PppPacket& packet : sent)
      if (packet.protocol == protocol && packet.data[0] == code) return packet.data[1];
    ADD_FAILURE() << "nothing sent of code " << int(code);
    return 0;
  }
  // Opens LCP with the given authentication option, and gives what the link sent once it was open.
  std::vector<PppPacket> OpenLcp(const Bytes& auth) {
    link.Start();
    const auto request = link.TakeOutput();
    EXPECT_EQ(request.size(), 1u);
    // The peer's own request: an MRU of 0x05D4, which is 1492, then the authentication option if
    // there is one, and a magic number that differs from the link's.
    Bytes options = {1, 4, 0x05, 0xD4};
    options.insert(options.end(), auth.begin(), auth.end());
    Append(options, Bytes{5, 6, 0xCA, 0xFE, 0xBA, 0xBE});
    const auto ack = Say(kPppLcp, 1, 0x40, options);
    EXPECT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack.at(0).data[0], 2);
    // An acknowledgement must repeat the identifier and the options of the link's request. LCP
    // opens only now, when both sides have acknowledged each other.
    auto opened = Say(kPppLcp, 2, request[0].data[1], Bytes(request[0].data.begin() + 4, request[0].data.end()));
    EXPECT_EQ(link.LcpState(), PppState::Opened);
    return opened;
  }
  // Opens LCP without authentication and then IPCP, and gives the identifier of the acknowledged IPCP request.
  uint8_t OpenIpcp() {
    OpenLcp({});
    // The link answers with two packets, an acknowledgement and its own request, so the identifier
    // is looked up by the request code 1.
    const auto sent = Say(kPppIpcp, 1, 1, {3, 6, 10, 64, 64, 1});
    const uint8_t id = LastId(sent, kPppIpcp, 1);
    Say(kPppIpcp, 2, id, {3, 6, 10, 64, 64, 1, 129, 6, 0, 0, 0, 0, 131, 6, 0, 0, 0, 0});
    EXPECT_TRUE(link.Up());
    return id;
  }
};

TEST(Lcp, SendsItsRequestAndResendsItUntilAnswered) {
  PPPService link(Login());
  link.Start();
  auto sent = link.TakeOutput();
  ASSERT_EQ(sent.size(), 1u);
  // The length 0x0E is 4 bytes of header, 4 of MRU and 6 of magic number.
  const Bytes expected = {0xC0, 0x21, 0x01, 0x01, 0x00, 0x0E, 0x01, 0x04,
                          0x05, 0xD4, 0x05, 0x06, 0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(PacketOf(sent[0]), expected);
  link.Tick();
  // One tick is too early for a resend; the second one brings it.
  EXPECT_TRUE(link.TakeOutput().empty());
  link.Tick();
  sent = link.TakeOutput();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data[1], 2);  // A new identifier, the same options.
  // The sent data starts at the code and the expected bytes at the protocol, so the offsets 2 and
  // 4 both land on the length field.
  EXPECT_EQ(Bytes(sent[0].data.begin() + 2, sent[0].data.end()), Bytes(expected.begin() + 4, expected.end()));
  // Enough ticks to use up every permitted request without an answer, after which the link gives
  // up.
  for (unsigned i = 0; i < PPPService::kRestartTicks * PPPService::kMaxRequests; ++i) link.Tick();
  EXPECT_EQ(link.Failure(), PppFailure::Lcp);
}

TEST(Lcp, AnswersTheOptionsOfARequest) {
  // The code is 2 for an acknowledgement, 3 for a Nak with a value the link would take, and 4 for
  // a Reject.
  struct Case {
    Bytes options, reply;
    uint8_t code;
  };
  const Case cases[] = {
      {{3, 4, 0xC0, 0x23}, {3, 4, 0xC0, 0x23}, 2},
      {{3, 5, 0xC2, 0x23, 0x81}, {3, 5, 0xC2, 0x23, 0x05}, 3},  // CHAP, but not MD5.
      {{3, 4, 0xC0, 0x27, 4, 4, 1, 2}, {3, 4, 0xC0, 0x23}, 3},  // A Nak wins over a Reject.
      {{5, 6, 0x11, 0x22, 0x33, 0x44}, {5, 6}, 3},              // Our own magic number.
      {{4, 4, 0xC0, 0x25, 2, 6, 0, 0, 0, 0}, {4, 4, 0xC0, 0x25}, 4},
  };
  for (const Case& c : cases) {
    PPPService link(Login());
    Peer peer{link};
    link.Start();
    link.TakeOutput();
    const auto reply = peer.Say(kPppLcp, 1, 9, c.options);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].data[0], c.code);
    EXPECT_EQ(reply[0].data[1], 9);
    // Compares only as many bytes as the case lists. For the link's own magic number that is the
    // option's head, because the number proposed in its place is not fixed here.
    const Bytes body(reply[0].data.begin() + 4, reply[0].data.begin() + 4 + static_cast<ptrdiff_t>(c.reply.size()));
    EXPECT_EQ(body, c.reply);
  }
}

TEST(Lcp, DropsMalformedPackets) {
  // An option's length includes its type and length bytes, so 2 is the least that moves a parser
  // forward.
  const Bytes malformed[] = {
      Packet(kPppLcp, 1, 1, {1, 0, 5, 4}),        // An option of length 0 would never end.
      Packet(kPppLcp, 1, 1, {1, 1}),              // Nor one of length 1.
      Packet(kPppLcp, 1, 1, {3, 9, 0xC0, 0x23}),  // One that runs past the packet.
      {0xC0, 0x21, 1, 1, 0x00, 0x40, 1, 4},       // A length beyond the frame.
      {0xC0, 0x21, 1, 1, 0x00, 0x02},             // A length below the header.
      {0xC0},
  };
  for (const Bytes& packet : malformed) {
    PPPService link(Login());
    link.Start();
    link.TakeOutput();
    link.PPP_Dispatch(packet);
    EXPECT_TRUE(link.TakeOutput().empty());
    // A dropped packet must not count as an answer, or the request would no longer be repeated.
    EXPECT_EQ(link.LcpState(), PppState::ReqSent);
  }
  // Nor does an open link answer or leave Opened, in LCP or in IPCP.
  for (const uint16_t protocol : {kPppLcp, kPppIpcp}) {
    for (const uint8_t code : {1, 3, 4}) {
      PPPService link(Login());
      Peer peer{link};
      const uint8_t ipcpRequest = peer.OpenIpcp();
      const uint8_t id = protocol == kPppLcp ? 1 : ipcpRequest;  // LCP's only request was the first.
      // The identifier is the right one, so a Nak or Reject is dropped for its option of length 0
      // and not as a stray answer.
      EXPECT_TRUE(peer.Say(protocol, code, id, {3, 0, 10, 64}).empty()) << protocol << " " << int(code);
      EXPECT_TRUE(link.Up());
    }
  }
}

TEST(Lcp, AdoptsNaksAndDropsRejectedOptions) {
  PPPService link(Login());
  Peer peer{link};
  link.Start();
  const uint8_t first = peer.LastId(link.TakeOutput(), kPppLcp, 1);
  // A Nak for another request is not ours.
  EXPECT_TRUE(peer.Say(kPppLcp, 3, first + 1, {1, 4, 0x05, 0xC8}).empty());
  auto sent = peer.Say(kPppLcp, 3, first, {1, 4, 0x05, 0xC8});
  ASSERT_EQ(sent.size(), 1u);
  // 0x05C8 is 1480: the next request carries the proposed MRU in place of 1492.
  EXPECT_EQ(Bytes(sent[0].data.begin() + 4, sent[0].data.begin() + 8), Bytes({1, 4, 0x05, 0xC8}));
  // A Reject has to name the newest request, whose identifier changed with the Nak.
  sent = peer.Say(kPppLcp, 4, sent[0].data[1], {1, 4, 0x05, 0xC8});
  ASSERT_EQ(sent.size(), 1u);
  // With the MRU gone, 4 bytes of header and the 6 of the magic number remain.
  EXPECT_EQ(sent[0].data.size(), 10u);
  EXPECT_EQ(sent[0].data[4], 5);
}

TEST(Lcp, EchoRepliesCarryTheNegotiatedMagic) {
  PPPService link(Login());
  Peer peer{link};
  peer.OpenLcp({});
  link.TakeOutput();
  const auto reply = peer.Say(kPppLcp, 9, 3, {0xCA, 0xFE, 0xBA, 0xBE, 'p', 'i', 'n', 'g'});
  ASSERT_EQ(reply.size(), 1u);
  // The reply keeps the identifier and the text but replaces the peer's magic number with the
  // link's own. Its length is 4 + 4 + 4 = 12.
  EXPECT_EQ(reply[0].data, Bytes({10, 3, 0, 12, 0x11, 0x22, 0x33, 0x44, 'p', 'i', 'n', 'g'}));
  // A Terminate-Request ends the link.
  const auto ack = peer.Say(kPppLcp, 5, 4, {});
  EXPECT_EQ(ack[0].data[0], 6);
  EXPECT_EQ(link.Failure(), PppFailure::Lcp);
}

TEST(Chap, AnswersTheWorkedChallenge) {
  PPPService link(Login("brix", "secret"));
  Peer peer{link};
  // A challenge before LCP is open is ignored.
  Bytes challenge = {16};
  for (uint8_t i = 0; i < 16; ++i) challenge.push_back(i);
  Append(challenge, ElementBytes(std::string_view("server")));
  peer.OpenLcp({3, 5, 0xC2, 0x23, 0x05});
  EXPECT_EQ(link.AuthKind(), PppAuthKind::Chap);
  link.TakeOutput();
  const auto response = peer.Say(kPppChap, 1, 7, challenge);
  ASSERT_EQ(response.size(), 1u);
  // The MD5 digest of the identifier 7, the password and the 16 challenge bytes, in that order. A
  // change to any of them in this test needs a new digest.
  const Bytes digest = {0x82, 0x16, 0x43, 0x66, 0x5b, 0x43, 0x03, 0x59, 0xe5, 0x2a, 0xc5, 0x24, 0xd2, 0x9c, 0x8f, 0x95};
  // 25 is 4 bytes of header, the size byte, 16 of digest and 4 of login name.
  Bytes expected = {2, 7, 0, 25, 16};
  Append(expected, digest);
  Append(expected, ElementBytes(std::string_view("brix")));
  EXPECT_EQ(response[0].data, expected);

  // Success hands over to IPCP; a repeated one does not disturb it.
  peer.Say(kPppChap, 3, 7, {});
  EXPECT_EQ(link.IpcpState(), PppState::ReqSent);
  peer.Say(kPppChap, 3, 7, {});
  EXPECT_EQ(link.IpcpState(), PppState::ReqSent);

  PPPService refused(Login());
  Peer other{refused};
  other.OpenLcp({3, 5, 0xC2, 0x23, 0x05});
  other.Say(kPppChap, 1, 1, challenge);
  other.Say(kPppChap, 4, 1, {});
  EXPECT_EQ(refused.Failure(), PppFailure::Chap);
}

TEST(Pap, SendsTheLoginAndLeavesItInNoLog) {
  sim::PowerOn();
  PPPService link(Login("brix", "pa55word"));
  Peer peer{link};
  auto sent = peer.OpenLcp({3, 4, 0xC0, 0x23});
  ASSERT_EQ(sent.size(), 1u);
  // 18 is 4 bytes of header, then 1 + 4 for the login and 1 + 8 for the password.
  Bytes expected = {1, sent[0].data[1], 0, 18, 4, 'b', 'r', 'i', 'x', 8, 'p', 'a', '5', '5', 'w', 'o', 'r', 'd'};
  EXPECT_EQ(sent[0].data, expected);
  EXPECT_EQ(sent[0].protocol, kPppPap);
  // Unanswered, the request is sent again.
  link.Tick();
  link.Tick();
  EXPECT_EQ(link.TakeOutput().size(), 1u);
  const std::string& log = sim::Observed().debugLog;
  EXPECT_EQ(log.find("pa55word"), std::string::npos);
  // The same password as a hex dump of the packet would show it.
  EXPECT_EQ(log.find("70 61 35"), std::string::npos);

  PPPService refused(Login());
  Peer other{refused};
  const uint8_t id = other.LastId(other.OpenLcp({3, 4, 0xC0, 0x23}), kPppPap, 1);
  other.Say(kPppPap, 3, id, {0});
  EXPECT_EQ(refused.Failure(), PppFailure::Pap);
}

TEST(Ipcp, TakesTheAddressesThatTheServerProposes) {
  PPPService link(Login());
  Peer peer{link};
  const uint8_t papId = peer.LastId(peer.OpenLcp({3, 4, 0xC0, 0x23}), kPppPap, 1);
  peer.Say(kPppPap, 2, papId, {0});
  EXPECT_EQ(link.IpcpState(), PppState::ReqSent);
  // The server's request is acknowledged, and ours follows with its address.
  auto sent = peer.Say(kPppIpcp, 1, 1, {3, 6, 10, 64, 64, 1});
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].data[0], 2);
  EXPECT_EQ(sent[1].data,
            Bytes({1, sent[1].data[1], 0, 22, 3, 6, 10, 64, 64, 1, 129, 6, 0, 0, 0, 0, 131, 6, 0, 0, 0, 0}));
  // Without DNS service, the server rejects the DNS options; the request is sent again without them.
  sent = peer.Say(kPppIpcp, 4, sent[1].data[1], {129, 6, 0, 0, 0, 0, 131, 6, 0, 0, 0, 0});
  ASSERT_EQ(sent.size(), 1u);
  // Only the header and the 6 bytes of the address option are left.
  EXPECT_EQ(sent[0].data.size(), 10u);
  sent = peer.Say(kPppIpcp, 3, sent[0].data[1], {3, 6, 10, 64, 64, 2});
  ASSERT_EQ(sent.size(), 1u);
  // Byte 9 is the last of the address: 4 of header, 2 of option head, then the fourth number.
  EXPECT_EQ(sent[0].data[9], 2);
  peer.Say(kPppIpcp, 2, sent[0].data[1], Bytes(sent[0].data.begin() + 4, sent[0].data.end()));
  EXPECT_TRUE(link.Up());
  EXPECT_EQ(link.LocalAddress().Addr[3], 2);
}

TEST(Ipcp, StartsWithoutAuthenticationAndFailsWithoutAnAddress) {
  PPPService link(Login());
  Peer peer{link};
  // IPCP is already in ReqSent, yet nothing has gone out: the first request waits for the timer or
  // for the server's own request.
  EXPECT_TRUE(peer.OpenLcp({}).empty());
  EXPECT_EQ(link.IpcpState(), PppState::ReqSent);
  link.Tick();
  link.Tick();
  auto sent = link.TakeOutput();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].protocol, kPppIpcp);
  // A zero DNS server in the server's request is refused.
  const auto reject = peer.Say(kPppIpcp, 1, 5, {3, 6, 10, 0, 0, 1, 129, 6, 0, 0, 0, 0});
  // The Reject carries the refused option alone; the address beside it was acceptable and is left
  // out.
  EXPECT_EQ(reject[0].data, Bytes({4, 5, 0, 10, 129, 6, 0, 0, 0, 0}));
  // Without the address option there is nothing left to negotiate. IPCP was not open, so both
  // layers stop at once with no Terminate-Request.
  peer.Say(kPppIpcp, 4, sent[0].data[1], {3, 6, 0, 0, 0, 0});
  EXPECT_EQ(link.Failure(), PppFailure::Ipcp);
  EXPECT_EQ(link.IpcpState(), PppState::Stopped);
  EXPECT_EQ(link.LcpState(), PppState::Stopped);
}

TEST(Ipcp, AnOpenLinkWhoseAddressIsRefusedSaysGoodbye) {
  PPPService link(Login());
  Peer peer{link};
  const uint8_t id = peer.OpenIpcp();
  const auto sent = peer.Say(kPppIpcp, 4, id, {3, 6, 10, 64, 64, 1});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].protocol, kPppIpcp);
  // Code 5 with a bare 4-byte header is a Terminate-Request. The failure is recorded right away,
  // while LCP stays open until the server has spoken.
  EXPECT_EQ(sent[0].data, Bytes({5, sent[0].data[1], 0, 4}));
  EXPECT_EQ(link.IpcpState(), PppState::Stopping);
  EXPECT_EQ(link.LcpState(), PppState::Opened);
  EXPECT_EQ(link.Failure(), PppFailure::Ipcp);

  // What the server says next, while IPCP is stopping.
  struct Case {
    uint8_t code;
    Bytes data;
    uint8_t answer;  // 0 for none
    PppState both;   // Stopping: IPCP stays, LCP stays open.
  };
  const Case cases[] = {
      {5, {}, 6, PppState::Starting},
      {6, {}, 0, PppState::Stopped},
      {4, {129, 6, 0, 0, 0, 0}, 0, PppState::Stopped},
      {4, {3, 6, 10, 64, 64, 1}, 0, PppState::Stopping},
  };
  for (const Case& c : cases) {
    // A fresh link for each case, since the first answer may already end the stopping state.
    PPPService stopping(Login());
    Peer server{stopping};
    const uint8_t request = server.OpenIpcp();
    server.Say(kPppIpcp, 4, request, {3, 6, 10, 64, 64, 1});
    const auto answer = server.Say(kPppIpcp, c.code, request, c.data);
    if (c.answer) {
      ASSERT_EQ(answer.size(), 1u);
      EXPECT_EQ(answer[0].data, Bytes({c.answer, request, 0, 4}));
    } else {
      EXPECT_TRUE(answer.empty());
    }
    EXPECT_EQ(stopping.IpcpState(), c.both);
    EXPECT_EQ(stopping.LcpState(), c.both == PppState::Stopping ? PppState::Opened : c.both);
    // However the goodbye ends, the first cause of the failure is kept.
    EXPECT_EQ(stopping.Failure(), PppFailure::Ipcp);
  }
}

TEST(Ipcp, RejectsTheOptionsOfANakThatItDoesNotHave) {
  PPPService link(Login());
  Peer peer{link};
  peer.OpenLcp({});
  // Two ticks bring out the first request, whose identifier the Nak must name.
  link.Tick();
  link.Tick();
  const uint8_t id = peer.LastId(link.TakeOutput(), kPppIpcp, 1);
  // The addresses are taken over, the unknown option is rejected, and the timer repeats the request.
  auto sent = peer.Say(kPppIpcp, 3, id, {3, 6, 10, 64, 64, 2, 130, 6, 10, 0, 0, 9});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].protocol, kPppIpcp);
  // The Reject bears the identifier of the Nak it answers and holds only option 130.
  EXPECT_EQ(sent[0].data, Bytes({4, id, 0, 10, 130, 6, 10, 0, 0, 9}));
  EXPECT_EQ(link.IpcpState(), PppState::ReqSent);
  link.Tick();
  link.Tick();
  sent = link.TakeOutput();
  ASSERT_EQ(sent.size(), 1u);
  // The adopted address shows only here, in the repeated request.
  EXPECT_EQ(Bytes(sent[0].data.begin() + 4, sent[0].data.begin() + 10), Bytes({3, 6, 10, 64, 64, 2}));

  // In Opened the request follows at once.
  PPPService open(Login());
  Peer server{open};
  const uint8_t acked = server.OpenIpcp();
  sent = server.Say(kPppIpcp, 3, acked, {130, 6, 10, 0, 0, 9});
  // The Reject comes first and then a new request, which takes IPCP back from Opened to ReqSent.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].data[0], 4);
  EXPECT_EQ(sent[1].data[0], 1);
  EXPECT_EQ(open.IpcpState(), PppState::ReqSent);
}

}  // namespace
