#include <gtest/gtest.h>

#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/protocols/pppoe_session.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/network.h"
#include "update/net/cable.h"
#include "update/net/dns_client.h"
#include "update/net/http_client.h"
#include "update/net/network_protocols.h"
#include "update/net/pppoe_client.h"

namespace {

using namespace std::chrono_literals;

constexpr EFI_IPv4_ADDRESS kStation = {{10, 0, 2, 15}};
constexpr EFI_IPv4_ADDRESS kMask = {{255, 255, 255, 0}};
constexpr EFI_IPv4_ADDRESS kDnsServer = {{10, 0, 2, 3}};
constexpr EFI_IPv4_ADDRESS kWebServer = {{10, 0, 2, 80}};

std::string Text(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// A DNS server that knows one name, and a web server with a few files.
struct Servers : sim::NetworkPeer {
  bool dnsAnswers = true;
  std::vector<Bytes> queries;
  std::map<std::string, std::string> files = {{"/pub/x/f.zip", "archive bytes"}};
  std::vector<std::string> requests;
  bool webAnswers = true;
  size_t cutAfter = SIZE_MAX;
  std::chrono::microseconds trickle{};
  std::string extraHeader;  // lines added to every 200 answer

  std::optional<sim::Lease> lease;
  Bytes requestedOptions;

  std::optional<sim::Lease> OfferLease(ByteView options) override {
    requestedOptions = CopyOf(options);
    return lease;
  }

  std::vector<Bytes> Datagram(const EFI_IPv4_ADDRESS& to, uint16_t port, ByteView query) override {
    queries.push_back(CopyOf(query));
    if (!dnsAnswers || port != 53 || query.size() < 17) return {};
    ByteWriter answer;
    answer.Bytes(query.first(2)).U8(0x81).U8(0x80).BigEndianU16(1).BigEndianU16(1).BigEndianU32(0);
    answer.Bytes(query.subspan(12));
    answer.U8(0xC0).U8(12).BigEndianU16(1).BigEndianU16(1).BigEndianU32(60).BigEndianU16(4).Write(kWebServer);
    return {answer.Take()};
  }

  bool Accept(size_t, const EFI_IPv4_ADDRESS& to, uint16_t port) override {
    return webAnswers && port == 80 && to.Addr[3] == kWebServer.Addr[3];
  }

  StreamReply Stream(size_t, ByteView data) override {
    const std::string request = Text(data);
    requests.push_back(request.substr(0, request.find("\r\n")));
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    const auto file = files.find(path);
    if (file == files.end()) return {CopyOf(ElementBytes(std::string_view("HTTP/1.1 404 Not Found\r\n\r\n")))};
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file->second.size()) + "\r\n" +
                                 extraHeader + "\r\n" + file->second;
    if (cutAfter < response.size()) return {Bytes(response.begin(), response.begin() + cutAfter), true};
    return {Bytes(response.begin(), response.end()), false, trickle};
  }
};

TEST(DnsClient, ResolvesThroughTheServerAndCleansUp) {
  Servers servers;
  auto& network = sim::Network::Attach(servers);
  {
    DnsClient dns;
    ASSERT_EQ(dns.Connect(network.Handle(), nullptr, kStation, kMask, kDnsServer), EFI_SUCCESS);
    EFI_IPv4_ADDRESS address{};
    ASSERT_EQ(dns.DNS_GetIPbyName("update.brix.test", address), EFI_SUCCESS);
    EXPECT_EQ(address.Addr[3], 80);
    ASSERT_EQ(servers.queries.size(), 1u);
    EXPECT_EQ(servers.queries[0][2], 0x01);
    EXPECT_EQ(servers.queries[0][3], 0x00);
  }
  EXPECT_EQ(network.LiveChildren(), 0u);
  EXPECT_EQ(network.UnrecycledReceives(), 0u);
}

TEST(DnsClient, ASilentServerTimesOut) {
  Servers servers;
  servers.dnsAnswers = false;
  auto& network = sim::Network::Attach(servers);
  DnsClient dns;
  ASSERT_EQ(dns.Connect(network.Handle(), nullptr, kStation, kMask, kDnsServer), EFI_SUCCESS);
  const auto start = sim::Now();
  EFI_IPv4_ADDRESS address{};
  EXPECT_EQ(dns.DNS_GetIPbyName("update.brix.test", address), EFI_TIMEOUT);
  EXPECT_GE(sim::Now() - start, 10s);
  EXPECT_LT(sim::Now() - start, 11s);
  EXPECT_EQ(dns.DNS_GetIPbyName("bad..name", address), EFI_INVALID_PARAMETER);
}

// A wait whose timer cannot be made ends at once instead of waiting for ever on a peer that never answers.
TEST(DnsClient, AndHttpGiveUpAtOnceWhenTheirTimersCannotBeMade) {
  Servers servers;
  servers.dnsAnswers = false;
  servers.webAnswers = false;
  auto& network = sim::Network::Attach(servers);
  DnsClient dns;
  ASSERT_EQ(dns.Connect(network.Handle(), nullptr, kStation, kMask, kDnsServer), EFI_SUCCESS);
  static const auto create = gBS->CreateEvent;
  gBS->CreateEvent = [](uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
    return type & EVT_TIMER ? EFI_OUT_OF_RESOURCES : create(type, tpl, notify, context, event);
  };
  const auto start = sim::Now();
  EFI_IPv4_ADDRESS address{};
  EXPECT_EQ(dns.DNS_GetIPbyName("update.brix.test", address), EFI_TIMEOUT);
  HttpClient http;
  EXPECT_TRUE(EFI_ERROR(http.Connect(network.Handle(), nullptr, kStation, kMask, kWebServer)));
  gBS->CreateEvent = create;
  EXPECT_LT(sim::Now() - start, 1s);
}

TEST(HttpClient, FetchesFilesAndReconnectsAfterAnIdleClose) {
  Servers servers;
  auto& network = sim::Network::Attach(servers);
  {
    HttpClient http;
    ASSERT_EQ(http.Connect(network.Handle(), nullptr, kStation, kMask, kWebServer), EFI_SUCCESS);
    Bytes body;
    ASSERT_EQ(http.Get("update.brix.test", "/pub/x/f.zip", body), EFI_SUCCESS);
    EXPECT_EQ(Text(body), "archive bytes");
    network.CloseConnections();
    ASSERT_EQ(http.Get("update.brix.test", "/pub/x/f.zip", body), EFI_SUCCESS);
    // When the reset for the request comes first, the stack calls the connection closed rather than ended.
    network.CloseConnections(sim::Network::Closing::kReset);
    ASSERT_EQ(http.Get("update.brix.test", "/pub/x/f.zip", body), EFI_SUCCESS);
    EXPECT_EQ(servers.requests, std::vector<std::string>(3, "GET /pub/x/f.zip HTTP/1.1"));
    EXPECT_EQ(http.Get("update.brix.test", "/missing", body), EFI_NOT_FOUND);
    servers.cutAfter = 50;
    EXPECT_EQ(http.Get("update.brix.test", "/pub/x/f.zip", body), EFI_CONNECTION_FIN);
    EXPECT_EQ(http.Total(), 0u);
  }
  EXPECT_EQ(network.LiveChildren(), 0u);
}

TEST(HttpClient, ShowsTheHeaderItReceivedBetweenTwoRules) {
  Servers servers;
  servers.extraHeader = "X-Note: a\x1b[2Jb\r\n";
  auto& network = sim::Network::Attach(servers);
  HttpClient http;
  ASSERT_EQ(http.Connect(network.Handle(), nullptr, kStation, kMask, kWebServer), EFI_SUCCESS);
  Bytes body;
  ASSERT_EQ(http.Get("update.brix.test", "/pub/x/f.zip", body), EFI_SUCCESS);
  const std::string rule = std::string(55, '~') + "\n";
  // Line by line, the server's escape shown as a dot, and none of the body.
  EXPECT_NE(sim::Observed().debugLog.find(rule + "HTTP/1.1 200 OK\nContent-Length: 13\nX-Note: a.[2Jb\n" + rule),
            std::string::npos)
      << sim::Observed().debugLog;
}

TEST(HttpClient, AServerThatNeverAnswersIsGivenUp) {
  Servers servers;
  servers.webAnswers = false;
  auto& network = sim::Network::Attach(servers);
  HttpClient http;
  EXPECT_EQ(http.Connect(network.Handle(), nullptr, kStation, kMask, kWebServer), EFI_TIMEOUT);
  EXPECT_EQ(network.LiveChildren(), 0u);
}

TEST(HttpClient, AServerThatTricklesIsGivenUpWithinTheWholeLimit) {
  Servers servers;
  // Each byte comes within the limit of one wait; the whole would take days.
  servers.files["/pub/x/f.zip"] = std::string(20'000, 'x');
  servers.trickle = std::chrono::seconds(HttpClient::kIdleSeconds - 1);
  auto& network = sim::Network::Attach(servers);
  EFI_STATUS status = EFI_SUCCESS;
  sim::Duration took{};
  sim::Start([&] {
    HttpClient http;
    if (EFI_ERROR(status = http.Connect(network.Handle(), nullptr, kStation, kMask, kWebServer))) return;
    const auto start = sim::Now();
    Bytes body;
    status = http.Get("update.brix.test", "/pub/x/f.zip", body);
    took = sim::Now() - start;
  });
  ASSERT_TRUE(sim::RunUntilStopped(std::chrono::hours(2)));
  EXPECT_EQ(status, EFI_TIMEOUT);
  EXPECT_GE(took, std::chrono::seconds(HttpClient::kWholeSeconds));
  EXPECT_LT(took, std::chrono::seconds(HttpClient::kWholeSeconds + HttpClient::kIdleSeconds));
  // Given up once: a response under way is not asked for again.
  EXPECT_EQ(servers.requests.size(), 1u);
  EXPECT_EQ(network.LiveChildren(), 0u);
}

// A reply as the stack hands it over: its two counts, the fixed header and the magic cookie, then `options`.
// `length` overrides the Length count.
Bytes DhcpReply(const Bytes& options, std::optional<uint32_t> length = std::nullopt) {
  constexpr size_t kHeader = offsetof(EFI_DHCP4_PACKET, Option);
  Bytes packet(kHeader, 0);
  Append(packet, options);
  const uint32_t size = static_cast<uint32_t>(packet.size());
  const uint32_t counted = length.value_or(static_cast<uint32_t>(size - offsetof(EFI_DHCP4_PACKET, Header)));
  std::copy_n(reinterpret_cast<const uint8_t*>(&size), 4, packet.begin());
  std::copy_n(reinterpret_cast<const uint8_t*>(&counted), 4, packet.begin() + 4);
  return packet;
}

TEST(Cable, ReadsTheDnsServersOfAReplyWithinItsBounds) {
  const struct {
    const char* name;
    Bytes packet;
    std::vector<uint8_t> servers;  // the last byte of each
  } cases[] = {
      {"two, after padding", DhcpReply({0, 0, 6, 8, 10, 0, 2, 3, 10, 0, 2, 4, 255}), {3, 4}},
      {"none named", DhcpReply({1, 4, 255, 255, 255, 0, 255}), {}},
      {"after the end", DhcpReply({255, 6, 4, 10, 0, 2, 3}), {}},
      {"a partial address", DhcpReply({6, 6, 10, 0, 2, 3, 10, 0, 255}), {3}},
      {"running past the options", DhcpReply({6, 8, 10, 0, 2, 3}), {}},
      {"beyond its length", DhcpReply({6, 4, 10, 0, 2, 3, 255}, 240 + 4), {}},
      {"a length beyond the buffer", DhcpReply({6, 4, 10, 0, 2, 3}, 100000), {3}},
      {"a zero address", DhcpReply({6, 8, 0, 0, 0, 0, 10, 0, 2, 4, 255}), {4}},
      {"cut in the header", Bytes(100, 0), {}},
  };
  for (const auto& [name, packet, expected] : cases) {
    std::vector<uint8_t> found;
    for (const EFI_IPv4_ADDRESS& server : DnsServersOfReply(packet)) found.push_back(server.Addr[3]);
    EXPECT_EQ(found, expected) << name;
  }
}

TEST(Cable, TakesTheLeaseWithTheRequestedOptions) {
  Servers servers;
  servers.lease = sim::Lease{kStation, kMask, {{10, 0, 2, 2}}, {kDnsServer, kWebServer}};
  auto& network = sim::Network::Attach(servers);
  EFI_IP4_IPCONFIG_DATA config{};
  ASSERT_EQ(CableInit(network.Handle(), config), EFI_SUCCESS);
  EXPECT_EQ(servers.requestedOptions, Bytes({1, 3, 6}));
  EXPECT_EQ(config.StationAddress.Addr[3], 15);
  ASSERT_EQ(config.RouteTableSize, 1u);
  EXPECT_EQ(config.RouteTable[0].GatewayAddress.Addr[3], 2);
  ASSERT_EQ(LeaseDnsServers().size(), 2u);
  EXPECT_EQ(LeaseDnsServers()[0].Addr[3], kDnsServer.Addr[3]);
  EXPECT_EQ(LeaseDnsServers()[1].Addr[3], kWebServer.Addr[3]);
  gBS->FreePool(config.RouteTable);
  // Bound already: no new exchange.
  servers.requestedOptions.clear();
  EFI_IP4_IPCONFIG_DATA again{};
  ASSERT_EQ(CableInit(network.Handle(), again), EFI_SUCCESS);
  EXPECT_TRUE(servers.requestedOptions.empty());
  gBS->FreePool(again.RouteTable);
  EXPECT_EQ(network.LiveChildren(), 0u);
}

TEST(Cable, NoServerIsATimeoutWithNothingFilledInWhateverTheCalendarClockDoes) {
  // A calendar clock that works, one that fails and one that stands still: the wait is measured all the same.
  const auto failing = [](EFI_TIME*, EFI_TIME_CAPABILITIES*) -> EFI_STATUS { return EFI_DEVICE_ERROR; };
  const auto standing = [](EFI_TIME* time, EFI_TIME_CAPABILITIES*) -> EFI_STATUS {
    *time = {.Year = 2026, .Month = 12, .Day = 29, .Hour = 13, .Minute = 30, .Second = 5};
    return EFI_SUCCESS;
  };
  Servers servers;
  auto& network = sim::Network::Attach(servers);
  const auto working = gRT->GetTime;
  for (const auto clock : {working, +failing, +standing}) {
    gRT->GetTime = clock;
    EFI_IP4_IPCONFIG_DATA config{};
    const auto start = sim::Now();
    EXPECT_EQ(CableInit(network.Handle(), config), EFI_TIMEOUT);
    EXPECT_GE(sim::Now() - start, 10s);
    EXPECT_LE(sim::Now() - start, 11s);
    EXPECT_EQ(config.RouteTable, nullptr);
    EXPECT_EQ(network.LiveChildren(), 0u);
    gRT->GetTime = working;
  }
}

TEST(Cable, ATimerThatCannotBeMadeEndsTheWaitAtOnce) {
  Servers servers;
  auto& network = sim::Network::Attach(servers);
  static const auto create = gBS->CreateEvent;
  gBS->CreateEvent = [](uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
    return type & EVT_TIMER ? EFI_OUT_OF_RESOURCES : create(type, tpl, notify, context, event);
  };
  EFI_IP4_IPCONFIG_DATA config{};
  const auto start = sim::Now();
  EXPECT_EQ(CableInit(network.Handle(), config), EFI_OUT_OF_RESOURCES);
  gBS->CreateEvent = create;
  EXPECT_LT(sim::Now() - start, 1s);
  EXPECT_EQ(config.RouteTable, nullptr);
  EXPECT_EQ(network.LiveChildren(), 0u);
}

}  // namespace

namespace {

TEST(NetworkProtocols, AreInstalledOnceTogether) {
  Servers servers;
  auto& network = sim::Network::Attach(servers);
  NetworkProtocols first{}, second{};
  ASSERT_EQ(InstallNetworkProtocols(first), EFI_SUCCESS);
  ASSERT_EQ(InstallNetworkProtocols(second), EFI_SUCCESS);
  EXPECT_EQ(first.dns, second.dns);
  EXPECT_EQ(LocateProtocol<BrixDnsProtocol>(), first.dns);
  EXPECT_EQ(LocateProtocol<BrixDownloadProtocol>(), first.download);
  EXPECT_EQ(first.dns->Handle, first.http->Handle);

  // The lookup asks the addresses set before DNSInit, and HTTPConnect goes to the answer.
  DnsStationAddress = kStation;
  DnsServerAddress = kDnsServer;
  BrixDnsContext* context = nullptr;
  ASSERT_EQ(first.dns->DNSInit(first.dns, &context, kMask), EFI_SUCCESS);
  DnsServerAddress = {};
  ASSERT_EQ(first.dns->DNSConnect(first.dns, network.Handle(), nullptr, context), EFI_SUCCESS);
  EXPECT_EQ(NetDeviceHandle, network.Handle());
  ASSERT_EQ(first.dns->GetIPbyName(first.dns, context, "update.brix.test"), EFI_SUCCESS);
  EXPECT_EQ(ResolvedAddress.Addr[3], 80);
  EXPECT_EQ(servers.queries.size(), 1u);
  first.dns->Close(first.dns, context);
  BrixHttpContext* http = nullptr;
  ASSERT_EQ(first.http->HTTPInit(first.http, &http, kStation, kMask), EFI_SUCCESS);
  EXPECT_EQ(first.http->HTTPConnect(first.http, network.Handle(), nullptr, http), EFI_SUCCESS);
  first.http->Disconnect(first.http, http);
  EXPECT_EQ(network.LiveChildren(), 0u);

  EFI_IPv4_ADDRESS mask{};
  first.http->TextToIPv4(u"255.255.255.255", &mask);
  EXPECT_EQ(mask.Addr[2], 255);
  EXPECT_EQ(std::u16string_view(first.download->FileName), u"\\Download.zip");
}

}  // namespace
