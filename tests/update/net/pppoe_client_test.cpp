/*
 * Dials up over a simulated network in which Concentrator answers the client's PPPoE and PPP
 * frames. Discovery finds the concentrator and its session number, and Session then runs LCP, PAP
 * or CHAP, and IPCP over it. The tests use PppoeClient directly or the installed protocol around
 * it, and then look at the addresses, the published session, the caller's config record and what
 * the concentrator counted. Each concentrator is declared before its client, so the frames that
 * the client sends on its destruction still find a peer.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/protocols/pppoe_session.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/network.h"
#include "update/net/network_protocols.h"
#include "update/net/ppp_link.h"
#include "update/net/pppoe_client.h"
#include "update/net/pppoe_discovery.h"

namespace {

using namespace std::chrono_literals;

constexpr MacAddress kConcentrator = {0x52, 0x54, 0x00, 0xAA, 0xBB, 0xCC};
constexpr uint16_t kSession = 0x1234;

// The packet without its protocol number, which Session puts in front. The length counts its own 4
// header bytes too.
Bytes Ppp(uint8_t code, uint8_t id, const Bytes& data) {
  ByteWriter packet;
  packet.U8(code).U8(id).BigEndianU16(static_cast<uint16_t>(data.size() + 4)).Bytes(data);
  return packet.Take();
}

// The record starts as all zeros, so the text is ended by what the copy leaves untouched. The copy
// checks no bounds: both texts must be shorter than their fields.
PPPOE_CONFIG_DATA Login(std::string_view name, std::string_view password) {
  PPPOE_CONFIG_DATA config{};
  std::ranges::copy(name, config.Login_Name);
  std::ranges::copy(password, config.Login_Password);
  return config;
}

// Gives an empty view for a null pointer, as the record has none until a name is known. The view
// points into the record, so whoever keeps the text must copy it.
std::string_view TextOf(const uint8_t* bytes, uint32_t length) {
  return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), length) : std::string_view();
}

// What a reader of the dial-up's record found in it as one of our frames left.
struct Seen {
  uint8_t code;          // of the PPPoE frame
  uint16_t pppProtocol;  // of a session frame
  uint32_t retries;
  uint16_t currentProtocol;
  std::string service, acName;
};

// A concentrator that offers the "BIOS" service and authenticates with PAP or CHAP. Like a real one it answers only
// a PADI that asks for its service or for any, and a PADR only for the service that it offers, when it names one.
struct Concentrator : sim::NetworkPeer {
  bool present = true;
  size_t silentPadis = 0;  // PADIs that go unanswered first
  // The caller's record, read at each arriving frame while this is set; it must live that long.
  const PPPOE_CONFIG_DATA* watched = nullptr;
  std::vector<Seen> seen;
  // Options only, without the 4-byte header that lcpRequests keeps.
  std::vector<Bytes> ipcpRequests;
  std::string offered = "BIOS";
  std::string ending;  // "T" for each LCP Terminate-Request, "P" for each PADT, in order
  bool chap = false;
  std::string password = "secret";
  bool dropFirstLcpRequest = false;
  size_t padis = 0;
  size_t padts = 0;
  std::vector<Bytes> lcpRequests;
  // Taken from the source of the arriving frame, as the address to reply to.
  MacAddress client{};
  bool ackedTheirs = false, ackedOurs = false, authenticated = false;

  Bytes Session(uint16_t protocol, const Bytes& packet) {
    ByteWriter payload;
    payload.BigEndianU16(protocol).Bytes(packet);
    return BuildPppoeFrame(client, kConcentrator, kEtherTypePppoeSession, PppoeCode::Session, kSession, payload.View());
  }

  // Builds an offer or a confirmation. The client's Host-Uniq tag is returned unchanged, so that
  // it can tell replies to its own request.
  Bytes Discovery(PppoeCode code, uint16_t session, ByteView hostUniq) {
    ByteWriter tags;
    tags.BigEndianU16(0x0101).BigEndianU16(static_cast<uint16_t>(offered.size())).Bytes(ElementBytes(offered));
    // Only the offer names the concentrator, so the client has to keep "ac" from there.
    if (code == PppoeCode::Pado) tags.BigEndianU16(0x0102).BigEndianU16(2).U8('a').U8('c');
    tags.BigEndianU16(0x0103).BigEndianU16(static_cast<uint16_t>(hostUniq.size())).Bytes(hostUniq);
    return BuildPppoeFrame(client, kConcentrator, kEtherTypePppoeDiscovery, code, session, tags.View());
  }

  // With CHAP the concentrator speaks first, and only once each side has acknowledged the other's
  // LCP request. With PAP the client begins, so nothing is added.
  void MaybeOpened(std::vector<Bytes>& replies) {
    if (!ackedTheirs || !ackedOurs) return;
    if (chap) {
      // The identifier 7 and the value 0 to 15 are used again when the response is checked; the
      // two places must stay alike.
      Bytes challenge = {16};
      for (uint8_t i = 0; i < 16; ++i) challenge.push_back(i);
      replies.push_back(Session(kPppChap, Ppp(1, 7, challenge)));
    }
  }

  std::vector<Bytes> Frame(ByteView bytes) override {
    const auto frame = ParsePppoeFrame(bytes);
    if (!frame) return {};
    // Counted before the tests for silence below, so PADIs without an answer are included.
    if (frame->code == static_cast<uint8_t>(PppoeCode::Padi)) ++padis;
    if (watched) {
      // Discovery frames carry no PPP packet and are noted with protocol 0.
      const uint16_t ppp = frame->etherType == kEtherTypePppoeSession ? ByteReader(frame->payload).BigEndianU16() : 0;
      seen.push_back({frame->code, ppp, watched->RetryCount, watched->CurrentProtocol,
                      std::string(TextOf(watched->ServiceName, watched->ServiceNameLength)),
                      std::string(TextOf(watched->ACName, watched->ACNameLength))});
    }
    // With silentPadis at 2 the PADIs 1 and 2 get no answer and the third does. With 0 the first
    // PADI has already raised the count to 1.
    if (!present || padis <= silentPadis) return {};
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
          // An empty service asks for any. A named one must be the offered one, so a client that
          // insists on "BIOS" hears nothing from "ISP1".
          if (!service.empty() && !std::ranges::equal(service, ElementBytes(offered))) return {};
          return {Discovery(PppoeCode::Pado, 0, hostUniq)};
        case PppoeCode::Padr:
          // A request must name the service, if only as empty.
          if (std::ranges::none_of(tags, [](const auto& tag) { return tag.type == 0x0101; })) return {};
          // A concentrator that offers no name accepts whatever service the request names.
          if (!offered.empty() && !std::ranges::equal(service, ElementBytes(offered))) return {};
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
    // The data starts after the 4-byte header and runs to the end of the frame; the length field
    // is not consulted.
    const Bytes data(packet.begin() + 4, packet.end());
    std::vector<Bytes> replies;
    switch (protocol) {
      case kPppLcp:
        if (code == 1) {
          lcpRequests.push_back(packet);
          // The dropped request has already been recorded, so a test can compare it with the one
          // sent after it.
          if (dropFirstLcpRequest && lcpRequests.size() == 1) return {};
          // Accepts the client's options as they are by returning them under the same identifier,
          // then sends its own request with identifier 0x40.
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
        // The data is a length, the name, a length and the password. Skipping 2 + nameLength
        // passes both length bytes: for "brix" the password starts at 6.
        const std::string given(data.begin() + 2 + static_cast<ptrdiff_t>(nameLength), data.end());
        authenticated = given == password;
        replies.push_back(Session(kPppPap, Ppp(authenticated ? 2 : 3, id, {0})));
        break;
      }
      case kPppChap: {
        // Repeats the client's calculation: MD5 over the identifier, the password and the
        // challenge value.
        Bytes input = {7};
        Append(input, ElementBytes(password));
        for (uint8_t i = 0; i < 16; ++i) input.push_back(i);
        const auto expected = Md5(input);
        // Byte 0 of the data is the digest's size, so the comparison starts at 1; the login name
        // after the digest is not looked at.
        authenticated = std::equal(expected.begin(), expected.end(), data.begin() + 1);
        replies.push_back(Session(kPppChap, Ppp(authenticated ? 3 : 4, 7, {})));
        break;
      }
      case kPppIpcp:
        if (code == 1) {
          ipcpRequests.push_back(data);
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
    PPPOE_CONFIG_DATA config = Login("brix", "pa55word");
    ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), config), EFI_SUCCESS);
    ASSERT_EQ(pppoe.Discovery(), EFI_SUCCESS);
    // A second call must not start another session over the first.
    EXPECT_EQ(pppoe.Discovery(), EFI_ALREADY_STARTED);
    EFI_IPv4_ADDRESS local{}, dns{};
    ASSERT_EQ(pppoe.Session(local, dns), EFI_SUCCESS);
    EXPECT_EQ(local.Addr[3], 2);
    EXPECT_EQ(dns.Addr[3], 1);
    // The dropped request was sent again, unchanged but for its identifier.
    ASSERT_GE(concentrator.lcpRequests.size(), 2u);
    // Covers the length, the MRU option and the head of the magic number option. The identifier
    // before them changes with each resend, and the magic number after them is left out.
    EXPECT_EQ(Bytes(concentrator.lcpRequests[1].begin() + 2, concentrator.lcpRequests[1].begin() + 10),
              Bytes({0x00, 0x0E, 0x01, 0x04, 0x05, 0xD4, 0x05, 0x06}));

    const auto* record = LocateProtocol<BrixPppoeData>();
    ASSERT_NE(record, nullptr);
    const ByteView bytes = BytesOf(*record);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(Bytes(bytes.begin() + 7, bytes.begin() + 13), Bytes(kConcentrator.begin(), kConcentrator.end()));
    // The frame head for session traffic: the 16-bit type 0x8864 and protocol 0x0021 appear low
    // byte first, but the session number 0x1234 high byte first.
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.end()), Bytes({0x64, 0x88, 0x11, 0x00, 0x12, 0x34, 0x21, 0x00}));
  }
  // The record stays published after the client is gone, and a reader learns from Active that the
  // session has ended.
  EXPECT_EQ(LocateProtocol<BrixPppoeData>()->Active, 0);
  // The open link was ended before the session.
  EXPECT_EQ(concentrator.ending, "TP");
  EXPECT_EQ(network.LiveChildren(), 0u);
  const std::string& log = sim::Observed().debugLog;
  EXPECT_EQ(log.find("pa55word"), std::string::npos);
  // The start of the password as a hex dump would print it.
  EXPECT_EQ(log.find("70 61 35 35"), std::string::npos);
}

TEST(PppoeClient, DialsUpWithChapToAConcentratorWithoutOurService) {
  // One that names no service, and one that names another.
  for (const std::string offered : {"", "ISP1"}) {
    Concentrator concentrator;
    concentrator.chap = true;
    concentrator.offered = offered;
    auto& network = sim::Network::Attach(concentrator);
    PppoeClient pppoe;
    PPPOE_CONFIG_DATA config = Login("brix", "secret");
    ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), config), EFI_SUCCESS);
    ASSERT_EQ(pppoe.Discovery(), EFI_SUCCESS) << offered;
    // Six PADIs for our service, then one for any.
    EXPECT_EQ(concentrator.padis, 7u);
    // The record names the service that was offered, not the "BIOS" first asked for.
    EXPECT_EQ(TextOf(config.ServiceName, config.ServiceNameLength), offered);
    EFI_IPv4_ADDRESS local{}, dns{};
    EXPECT_EQ(pppoe.Session(local, dns), EFI_SUCCESS);
    EXPECT_EQ(local.Addr[3], 2);
  }
}

TEST(PppoeClient, KeepsTheDialUpRecordLiveThroughTheInstalledProtocol) {
  // Once with PAP and once with CHAP, as the record must show whichever of them is in use.
  for (const bool chap : {false, true}) {
    Concentrator concentrator;
    concentrator.chap = chap;
    concentrator.silentPadis = 2;
    auto& network = sim::Network::Attach(concentrator);
    NetworkProtocols protocols{};
    ASSERT_EQ(InstallNetworkProtocols(protocols), EFI_SUCCESS);
    BrixPppoeProtocol* pppoe = protocols.pppoe;
    PPPOE_CONFIG_DATA config = Login("brix", "secret");
    // A DNS server preset by the caller, looked for below in the first IPCP request.
    config.PrimaryDns = {{10, 0, 0, 9}};
    PPPOEService* service = nullptr;
    ASSERT_EQ(pppoe->PPPOEInit(pppoe, network.Handle(), &service, &config), EFI_SUCCESS);
    // A managed-network child for the frames, and an IPv4 child beside it.
    EXPECT_EQ(network.LiveChildren(), 2u);
    EXPECT_EQ(TextOf(config.ServiceName, config.ServiceNameLength), "BIOS");
    // Known only after an offer, while the wanted service is filled in from the start.
    EXPECT_EQ(config.ACName, nullptr);
    EXPECT_EQ(config.CurrentProtocol, kPppLcp);
    EXPECT_EQ(config.Mru, 1492);
    // 4 bytes of header, 4 of MRU and 6 of magic number.
    EXPECT_EQ(config.LcpRequestLength, 14);
    EXPECT_EQ(config.WantMru, 1);
    EXPECT_EQ(config.LoginNameLength, 4);
    EXPECT_EQ(config.PasswordLength, 6);

    // From here on every frame notes the state of the record at that moment, which a look after
    // the calls could not show.
    concentrator.watched = &config;
    ASSERT_EQ(pppoe->Discovery(pppoe, service), EFI_SUCCESS);
    EXPECT_EQ(TextOf(config.ACName, config.ACNameLength), "ac");
    EFI_IPv4_ADDRESS local{}, dns{};
    ASSERT_EQ(pppoe->Session(pppoe, service, &local, &dns), EFI_SUCCESS);

    // As each frame left: the resends of the PADI counted, the concentrator kept from its offer, and the PPP
    // protocols in their order.
    std::vector<uint32_t> padiRetries;
    std::vector<uint16_t> phases;
    for (const Seen& frame : concentrator.seen) {
      if (frame.code == static_cast<uint8_t>(PppoeCode::Padi)) padiRetries.push_back(frame.retries);
      if (frame.code == static_cast<uint8_t>(PppoeCode::Padr)) {
        // The retry count starts again from 0 for the PADR, though the PADI before it needed two
        // resends.
        EXPECT_EQ(frame.retries, 0u);
        EXPECT_EQ(frame.acName, "ac");
      }
      // Notes a phase only when it differs from the last one, so many frames of one protocol count
      // once and a return to an earlier phase would show.
      if (frame.pppProtocol != 0 && (phases.empty() || phases.back() != frame.currentProtocol))
        phases.push_back(frame.currentProtocol);
      // A request goes out in its own phase.
      if (frame.pppProtocol == kPppPap || frame.pppProtocol == kPppChap || frame.pppProtocol == kPppIpcp) {
        EXPECT_EQ(frame.currentProtocol, frame.pppProtocol) << chap;
      }
    }
    EXPECT_EQ(padiRetries, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(phases, (std::vector<uint16_t>{kPppLcp, chap ? kPppChap : kPppPap, kPppIpcp})) << chap;
    // IP control started from the record's DNS server.
    ASSERT_FALSE(concentrator.ipcpRequests.empty());
    // The address option takes the first 6 bytes, so the primary DNS option begins at 6.
    EXPECT_EQ(Bytes(concentrator.ipcpRequests[0].begin() + 6, concentrator.ipcpRequests[0].begin() + 12),
              Bytes({129, 6, 10, 0, 0, 9}));

    // The closing frames that Stop sends are not recorded.
    concentrator.watched = nullptr;
    pppoe->Stop(pppoe, service);
    // Stop takes back the name pointers that it had put into the caller's record, so none is left
    // there after the service has ended.
    EXPECT_EQ(config.ACName, nullptr);
    EXPECT_EQ(config.ACNameLength, 0u);
    EXPECT_EQ(config.ServiceName, nullptr);
    EXPECT_EQ(network.LiveChildren(), 0u);
  }
}

TEST(PppoeClient, AWrongPasswordIsRefused) {
  for (const bool chap : {false, true}) {
    Concentrator concentrator;
    concentrator.chap = chap;
    auto& network = sim::Network::Attach(concentrator);
    PppoeClient pppoe;
    PPPOE_CONFIG_DATA config = Login("brix", "wrong");
    ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), config), EFI_SUCCESS);
    // Discovery knows nothing of the login, so a wrong password shows only in Session.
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
  PPPOE_CONFIG_DATA config = Login("brix", "secret");
  ASSERT_EQ(pppoe.PPPOEEnvironmentInit(network.Handle(), config), EFI_SUCCESS);
  const auto start = sim::Now();
  EXPECT_EQ(pppoe.Discovery(), EFI_UNSUPPORTED);
  // 12 PADIs in about 6 seconds make roughly half a second for each.
  EXPECT_GE(sim::Now() - start, 5500ms);
  EXPECT_LE(sim::Now() - start, 6500ms);
  // Twice the six after which the client stops asking for its own service alone.
  EXPECT_EQ(concentrator.padis, 12u);
  // Stop also has to work after a failed discovery and release the network children that the setup
  // created.
  pppoe.Stop();
  // No session, so nothing to end.
  EXPECT_EQ(concentrator.ending, "");
  EXPECT_EQ(network.LiveChildren(), 0u);
}

}  // namespace
