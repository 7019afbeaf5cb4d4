// A network controller with the firmware's IPv4 stack on it (managed network, IP4, DHCP4, UDP4, TCP4 and their
// service bindings), wired to a peer that the test writes. Completions happen when the driver polls, as with a real
// stack.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/network.h"
#include "tests/firmware/firmware.h"

namespace sim {

struct Lease {
  EFI_IPv4_ADDRESS client, mask, router;
  std::vector<EFI_IPv4_ADDRESS> dns = {};  // option 6 of the server's reply
};

// The other end of the wire. Everything is optional: a peer that does nothing is a cable to nowhere.
class NetworkPeer {
 public:
  virtual ~NetworkPeer() = default;

  // The DHCP server: the lease for a client that asks for `options`, or none when no server answers.
  virtual std::optional<Lease> OfferLease(ByteView options) { return std::nullopt; }
  // A UDP datagram from the driver; the datagrams that the destination answers with.
  virtual std::vector<Bytes> Datagram(const EFI_IPv4_ADDRESS& to, uint16_t port, ByteView data) { return {}; }
  // Whether a TCP connection to `to`:`port` is accepted. Connections count from 0.
  virtual bool Accept(size_t connection, const EFI_IPv4_ADDRESS& to, uint16_t port) { return false; }
  struct StreamReply {
    Bytes data;
    bool close = false;  // The server closes after the data.
    // A server that trickles sends one byte at a time, this far apart.
    std::chrono::microseconds trickle{};
  };
  virtual StreamReply Stream(size_t connection, ByteView data) { return {}; }
  // A whole Ethernet frame from the driver; the frames that come back.
  virtual std::vector<Bytes> Frame(ByteView frame) { return {}; }
};

class Network {
 public:
  static Network& Attach(NetworkPeer& peer, std::array<uint8_t, 6> mac = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56});

  EFI_HANDLE Handle() const { return handle_; }
  // Children of any of the services that were created and not destroyed.
  size_t LiveChildren() const;
  // Received data that the driver has not given back.
  size_t UnrecycledReceives() const;

  NetworkPeer& peer;
  std::array<uint8_t, 6> mac;
  bool bound = false;  // The DHCP service holds a lease.
  Lease lease{};
  // How the server ends a connection: with a FIN alone, or also with a reset for the next request that reaches it, as
  // a server does on a socket that it has closed. The reset leaves the connection closed on the driver's side too.
  enum class Closing { kFin, kReset };
  // Closes every TCP connection from the server's side, as a server does with idle ones.
  void CloseConnections(Closing closing = Closing::kFin);

  struct Impl;
  Impl* impl;

 private:
  Network(NetworkPeer& p, std::array<uint8_t, 6> m) : peer(p), mac(m) {}
  EFI_HANDLE handle_ = nullptr;
};

}  // namespace sim
