#include <gtest/gtest.h>

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/protocols/pppoe_session.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/network.h"
#include "update/net/ppp_link.h"
#include "update/net/pppoe_client.h"
#include "update/net/pppoe_discovery.h"

namespace {

using namespace std::chrono_literals;

constexpr MacAddress kConcentrator = {0x52, 0x54, 0x00, 0xAA, 0xBB, 0xCC};
constexpr uint16_t kSession = 0x1234;

Bytes Ppp(uint8_t code, uint8_t id, const Bytes& data) {
  ByteWriter packet;
  packet.U8(code).U8(id).BigEndianU16(static_cast<uint16_t>(data.size() + 4)).Bytes(data);
  return packet.Take();
}

// A concentrator that offers the "BIOS" service and authenticates with PAP or CHAP. Like a real one it answers only
// a PADI that asks for its service or for any.
struct Concentrator : sim::NetworkPeer {
  bool present = true;
  std::string offered = "BIOS";
  std::string ending;  // "T" for each LCP Terminate-Request, "P" for each PADT, in order
  bool chap = false;
  std::string password = "secret";
  bool dropFirstLcpRequest = false;
  size_t padis = 0;
  size_t padts = 0;
  std::vector<Bytes> lcpRequests;
  MacAddress client{};
  bool ackedTheirs = false, ackedOurs = false, authenticated = false;

  Bytes Session(uint16_t protocol, const Bytes& packet) {
    ByteWriter payload;
    payload.BigEndianU16(protocol).Bytes(packet);
    return BuildPppoeFrame(client, kConcentrator, kEtherTypePppoeSession, PppoeCode::Session, kSession, payload.View());
  }

  Bytes Discovery(PppoeCode code, uint16_t session, ByteView hostUniq) {
    ByteWriter tags;
    tags.BigEndianU16(0x0101).BigEndianU16(static_cast<uint16_t>(offered.size())).Bytes(ElementBytes(offered));
    if (code == PppoeCode::Pado) tags.BigEndianU16(0x0102).BigEndianU16(2).U8('a').U8('c');
    tags.BigEndianU16(0x0103).BigEndianU16(static_cast<uint16_t>(hostUniq.size())).Bytes(hostUniq);
    return BuildPppoeFrame(client, kConcentrator, kEtherTypePppoeDiscovery, code, session, tags.View());
  }

  void MaybeOpened(std::vector<Bytes>& replies) {
    if (!ackedTheirs || !ackedOurs) return;
    if (chap) {
      Bytes challenge = {16};
      for (uint8_t i = 0; i < 16; ++i) challenge.push_back(i);
      replies.push_back(Session(kPppChap, Ppp(1, 7, challenge)));
    }
  }

  std::vector<Bytes> Frame(ByteView bytes) override {
    const auto frame = ParsePppoeFrame(bytes);
    if (!frame) return {};
    if (frame->code == static_cast<uint8_t>(PppoeCode::Padi)) ++padis;
    if (!present) return {};
    client = frame->source;
    if (frame->etherType == kEtherTypePppoeDiscovery) {
      const auto tags = ParsePppoeTags(frame->payload).value();
      ByteView hostUniq, service;
      for (const auto& tag : tags) {
        if (tag.type == 0x0103) hostUniq = tag.value;
        if (tag.type == 0x0101) service = tag.value;
      }
      switch (static_cast<PppoeCode>(frame->code)) {
        case PppoeCode::Padi:
          if (!service.empty() && !std::ranges::equal(service, ElementBytes(offered))) return {};
          return {Discovery(PppoeCode::Pado, 0, hostUniq)};
        case PppoeCode::Padr:
          // A request must name the service, if only as empty.
          if (std::ranges::none_of(tags, [](const auto& tag) { return tag.type == 0x0101; })) return {};
          return {Discovery(PppoeCode::Pads, kSession, hostUniq)};
        case PppoeCode::Padt:
          ++padts;
          ending += 'P';
          return {};
        default: return {};
      }
    }
    ByteReader reader(frame->payload);
    const uint16_t protocol = reader.BigEndianU16();
    const Bytes packet = CopyOf(reader.Rest());
    const uint8_t code = packet[0], id = packet[1];
    const Bytes data(packet.begin() + 4, packet.end());
    std::vector<Bytes> replies;
    switch (protocol) {
      case kPppLcp:
        if (code == 1) {
          lcpRequests.push_back(packet);
          if (dropFirstLcpRequest && lcpRequests.size() == 1) return {};
          replies.push_back(Session(kPppLcp, Ppp(2, id, data)));
          ackedOurs = true;
          Bytes options = {1, 4, 0x05, 0xD4};
          Append(options, chap ? Bytes{3, 5, 0xC2, 0x23, 5} : Bytes{3, 4, 0xC0, 0x23});
          Append(options, Bytes{5, 6, 1, 2, 3, 4});
          replies.push_back(Session(kPppLcp, Ppp(1, 0x40, options)));
        } else if (code == 2) {
          ackedTheirs = true;
          MaybeOpened(replies);
        } else if (code == 5) {
          ending += 'T';
          replies.push_back(Session(kPppLcp, Ppp(6, id, {})));
        }
        break;
      case kPppPap: {
        const size_t nameLength = data[0];
        const std::string given(data.begin() + 2 + static_cast<ptrdiff_t>(nameLength), data.end());
        authenticated = given == password;
        replies.push_back(Session(kPppPap, Ppp(authenticated ? 2 : 3, id, {0})));
        break;
      }
      case kPppChap: {
        Bytes input = {7};
        Append(input, ElementBytes(password));
        for (uint8_t i = 0; i < 16; ++i) input.push_back(i);
        const auto expected = Md5(input);
        authenticated = std::equal(expected.begin(), expected.end(), data.begin() + 1);
        replies.push_back(Session(kPppChap, Ppp(authenticated ? 3 : 4, 7, {})));
        break;
      }
      case kPppIpcp:
        if (code == 1) {
          const Bytes assigned = {3, 6, 10, 64, 64, 2, 129, 6, 10, 64, 64, 1, 131, 6, 10, 64, 64, 1};
          if (Bytes(data.begin(), data.begin() + 6) == Bytes(assigned.begin(), assigned.begin() + 6))
            replies.push_back(Session(kPppIpcp, Ppp(2, id, data)));
          else
            replies.push_back(Session(kPppIpcp, Ppp(3, id, assigned)));
        }
        break;
    }
    // After authentication the concentrator proposes its own address.
    if ((protocol == kPppPap || protocol == kPppChap) && authenticated)
      replies.push_back(Session(kPppIpcp, Ppp(1, 0x50, {3, 6, 10, 64, 64, 1})));
    return replies;
  }
};

TEST(PppoeClient, DialsUpWithPapAndPublishesTheSession) {
  Concentrator concentrator;
  concentrator.dropFirstLcpRequest = true;
  concentrator.password = "pa55word";
  auto& network = sim::Network::Attach(concentrator);
  {
    PppoeClient pppoe;
    ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), "brix", "pa55word"), EFI_SUCCESS);
    ASSERT_EQ(pppoe.Discovery(), EFI_SUCCESS);
    EXPECT_EQ(pppoe.Discovery(), EFI_ALREADY_STARTED);
    EFI_IPv4_ADDRESS local{}, dns{};
    ASSERT_EQ(pppoe.Session(local, dns), EFI_SUCCESS);
    EXPECT_EQ(local.Addr[3], 2);
    EXPECT_EQ(dns.Addr[3], 1);
    // The dropped request was sent again, unchanged but for its identifier.
    ASSERT_GE(concentrator.lcpRequests.size(), 2u);
    EXPECT_EQ(Bytes(concentrator.lcpRequests[1].begin() + 2, concentrator.lcpRequests[1].begin() + 10),
              Bytes({0x00, 0x0E, 0x01, 0x04, 0x05, 0xD4, 0x05, 0x06}));

    const auto* record = LocateProtocol<BrixPppoeData>();
    ASSERT_NE(record, nullptr);
    const ByteView bytes = BytesOf(*record);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(Bytes(bytes.begin() + 7, bytes.begin() + 13), Bytes(kConcentrator.begin(), kConcentrator.end()));
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.end()), Bytes({0x64, 0x88, 0x11, 0x00, 0x12, 0x34, 0x21, 0x00}));
  }
  EXPECT_EQ(LocateProtocol<BrixPppoeData>()->Active, 0);
  // The open link was ended before the session.
  EXPECT_EQ(concentrator.ending, "TP");
  EXPECT_EQ(network.LiveChildren(), 0u);
  const std::string& log = sim::Observed().debugLog;
  EXPECT_EQ(log.find("pa55word"), std::string::npos);
  EXPECT_EQ(log.find("70 61 35 35"), std::string::npos);
}

TEST(PppoeClient, DialsUpWithChapToAConcentratorWithoutOurService) {
  Concentrator concentrator;
  concentrator.chap = true;
  concentrator.offered = "";
  auto& network = sim::Network::Attach(concentrator);
  PppoeClient pppoe;
  ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), "brix", "secret"), EFI_SUCCESS);
  ASSERT_EQ(pppoe.Discovery(), EFI_SUCCESS);
  // Six PADIs for our service, then one for any.
  EXPECT_EQ(concentrator.padis, 7u);
  EFI_IPv4_ADDRESS local{}, dns{};
  EXPECT_EQ(pppoe.Session(local, dns), EFI_SUCCESS);
  EXPECT_EQ(local.Addr[3], 2);
}

TEST(PppoeClient, AWrongPasswordIsRefused) {
  for (const bool chap : {false, true}) {
    Concentrator concentrator;
    concentrator.chap = chap;
    auto& network = sim::Network::Attach(concentrator);
    PppoeClient pppoe;
    ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), "brix", "wrong"), EFI_SUCCESS);
    ASSERT_EQ(pppoe.Discovery(), EFI_SUCCESS);
    EFI_IPv4_ADDRESS local{}, dns{};
    EXPECT_EQ(pppoe.Session(local, dns), EFI_INVALID_PARAMETER) << chap;
  }
}

TEST(PppoeClient, WithoutAConcentratorDiscoveryGivesUp) {
  Concentrator concentrator;
  concentrator.present = false;
  auto& network = sim::Network::Attach(concentrator);
  PppoeClient pppoe;
  ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), "brix", "secret"), EFI_SUCCESS);
  const auto start = sim::Now();
  EXPECT_EQ(pppoe.Discovery(), EFI_UNSUPPORTED);
  EXPECT_GE(sim::Now() - start, 5500ms);
  EXPECT_LE(sim::Now() - start, 6500ms);
  EXPECT_EQ(concentrator.padis, 12u);
  pppoe.Stop();
  // No session, so nothing to end.
  EXPECT_EQ(concentrator.ending, "");
  EXPECT_EQ(network.LiveChildren(), 0u);
}

}  // namespace
