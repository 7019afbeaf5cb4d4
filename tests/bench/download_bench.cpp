// A firmware download over the simulated network at two sizes: the cost must grow with the size, not its square.

#include <chrono>
#include <cstdio>
#include <optional>

#include "tests/bench/aims.h"
#include "tests/firmware/network.h"
#include "update/net/http_client.h"

namespace {

struct Server : sim::NetworkPeer {
  Bytes response;
  bool Accept(size_t, const EFI_IPv4_ADDRESS&, uint16_t) override { return true; }
  StreamReply Stream(size_t, ByteView) override { return {response}; }
};

constexpr double kAim = 10;

// The seconds that a download took, or nothing when it failed.
std::optional<double> Seconds(sim::Network& network, Server& server, size_t size) {
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
  server.response.assign(header.begin(), header.end());
  server.response.resize(header.size() + size, 0x5A);
  HttpClient http;
  http.Connect(network.Handle(), nullptr, {{10, 0, 2, 15}}, {{255, 255, 255, 0}}, {{10, 0, 2, 80}});
  const auto start = std::chrono::steady_clock::now();
  Bytes body;
  const EFI_STATUS status = http.Get("update.brix.test", "/f.zip", body);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  if (status != EFI_SUCCESS || body.size() != size) {
    std::printf("download of %zu bytes failed\n", size);
    return std::nullopt;
  }
  return spent.count();
}

}  // namespace

int main() {
  Server server;
  auto& network = sim::Network::Attach(server);
  Seconds(network, server, 1 << 20);  // warms the allocator
  const std::optional<double> small = Seconds(network, server, 2 << 20);
  const std::optional<double> large = Seconds(network, server, 16 << 20);
  if (!small || !large) return 1;
  const double ratio = *large / *small;
  return ReportFigure(ratio, kAim, "2 MB %.3f s, 16 MB %.3f s: %.1f times", *small, *large, ratio) ? 0 : 1;
}
