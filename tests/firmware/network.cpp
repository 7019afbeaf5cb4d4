/*
 * Simulates a network stack's UDP, TCP, DHCP, managed network and IPv4 service bindings on one
 * handle, with a test's peer as the far end. A driver creates a child, configures it and queues
 * tokens; received data reaches those tokens only when a Poll on some child runs the deliveries.
 * Transmit asks the peer at once and keeps its answers on the child. UDP and managed network
 * packets stay in a shared list until the driver signals their recycle event, while TCP data is
 * copied into the driver's buffer. DHCP finishes on the simulated clock instead.
 */
#include "tests/firmware/network.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "tests/firmware/clock.h"

namespace sim {

namespace {

// Received data handed to the driver, held until it signals the recycle event.
struct Held {
  Bytes data;
  // Only one of these two is filled, by the protocol that delivers the packet, and its pointers
  // lead into `data`.
  EFI_UDP4_RECEIVE_DATA udp{};
  EFI_MANAGED_NETWORK_RECEIVE_DATA mnp{};
  EFI_EVENT recycle = nullptr;
  bool recycled = false;
};

// The status, and a packet pointer if there is one, must be in place before the signal, because
// the event's notification may run at once and read them.
template <typename Token>
void Complete(Token* token, EFI_STATUS status) {
  token->Status = status;
  gBS->SignalEvent(token->Event);
}

// TCP tokens embed the event and status in a completion token, so callers pass the address of that
// member.
void CompleteTcp(EFI_TCP4_COMPLETION_TOKEN* token, EFI_STATUS status) {
  token->Status = status;
  gBS->SignalEvent(token->Event);
}

// Joins the fragments into one buffer, whose size the callers compare with the length the driver
// declared. Fragments of 14 and 46 bytes give 60.
template <typename Fragment>
Bytes Gather(const Fragment* fragments, uint32_t count) {
  Bytes bytes;
  for (uint32_t i = 0; i < count; ++i)
    Append(bytes, ViewBytes(fragments[i].FragmentBuffer, fragments[i].FragmentLength));
  return bytes;
}

}  // namespace

// State shared by the children of one network. A child finds its entries in `deliveries` and
// `closers` by index. A destroyed child empties its entries but leaves them in place, so the
// indexes of the others stay right.
struct Network::Impl {
  Network& network;
  // A list, because the recycle events and the driver's tokens keep addresses into its nodes,
  // which must not move while others come and go.
  std::list<Held> held;
  size_t liveChildren = 0;
  size_t connections = 0;
  std::vector<std::function<bool()>> deliveries;
  std::vector<std::function<void(Network::Closing)>> closers;

  // The signal only marks the entry, and Poll frees it later. The driver can therefore signal from
  // anywhere without the packet vanishing during the call.
  Held& Hold(Bytes data) {
    Held& h = held.emplace_back();
    h.data = std::move(data);
    gBS->CreateEvent(
        EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [](EFI_EVENT, void* context) { static_cast<Held*>(context)->recycled = true; },
        &h, &h.recycle);
    return h;
  }

  // Delivers what is due; lets time pass when nothing was.
  void Poll() {
    bool progressed = false;
    // Each live child gets a turn, whichever one was polled. A delivery completes at most one
    // token, so a driver drains a longer queue by polling again.
    for (auto& deliver : deliveries)
      if (deliver && deliver()) progressed = true;
    // The event is closed together with its entry. A packet whose event is never signalled stays
    // here and is counted by UnrecycledReceives.
    held.remove_if([](Held& h) {
      if (!h.recycled) return false;
      gBS->CloseEvent(h.recycle);
      return true;
    });
    // Without this, a loop that polls until a timeout would never see the clock move.
    if (!progressed) Idle();
  }
};

namespace {

// One protocol instance on a child handle; registers its delivery with the network.
struct Child {
  Network::Impl& impl;
  EFI_HANDLE handle = nullptr;
  size_t slot;
  // The slot is read before the entry is appended: with three entries present, the child gets slot
  // 3. The entry stays empty, and Poll skips it, until a derived constructor fills it.
  explicit Child(Network::Impl& i) : impl(i), slot(i.deliveries.size()) { impl.deliveries.emplace_back(); }
  // Emptied rather than erased, which would shift the slots of later children. The delivery
  // captures the child, so it must not outlive it.
  virtual ~Child() { impl.deliveries[slot] = nullptr; }
  virtual void* Interface() = 0;
  virtual const EFI_GUID& Guid() = 0;
};

// Transmit fills `arrived` with the peer's replies and Receive fills `receives` with tokens; the
// delivery pairs the oldest of each. Either side may come first and waits for the other.
struct Udp : Child {
  Bound<EFI_UDP4_PROTOCOL, Udp> protocol{};
  std::optional<EFI_UDP4_CONFIG_DATA> config;
  std::deque<EFI_UDP4_COMPLETION_TOKEN*> receives;
  std::deque<std::pair<Bytes, EFI_UDP4_SESSION_DATA>> arrived;

  explicit Udp(Network::Impl& i) : Child(i) {
    // The callbacks receive only the protocol pointer, and OwnerOf leads from it back to this
    // child.
    protocol.owner = this;
    protocol.GetModeData = [](EFI_UDP4_PROTOCOL* self, EFI_UDP4_CONFIG_DATA* out, void*,
                              EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE*) -> EFI_STATUS {
      Udp& udp = decltype(protocol)::OwnerOf(self);
      if (!udp.config) return EFI_NOT_STARTED;
      if (out) *out = *udp.config;
      return EFI_SUCCESS;
    };
    protocol.Configure = [](EFI_UDP4_PROTOCOL* self, const EFI_UDP4_CONFIG_DATA* config) -> EFI_STATUS {
      Udp& udp = decltype(protocol)::OwnerOf(self);
      // A null configuration resets the child: waiting receives are aborted, and calls that need a
      // configuration return EFI_NOT_STARTED again.
      if (!config) {
        udp.Abort();
        udp.config.reset();
        return EFI_SUCCESS;
      }
      udp.config = *config;
      // Port 0 leaves the choice to the stack. The chosen port is stored back, so GetModeData and
      // the session of each reply show 49152 and not 0.
      if (udp.config->StationPort == 0) udp.config->StationPort = 49152;
      return EFI_SUCCESS;
    };
    protocol.Routes = [](EFI_UDP4_PROTOCOL* self, bool, const EFI_IPv4_ADDRESS*, const EFI_IPv4_ADDRESS*,
                         const EFI_IPv4_ADDRESS*) -> EFI_STATUS {
      return decltype(protocol)::OwnerOf(self).config ? EFI_SUCCESS : EFI_NOT_STARTED;
    };
    protocol.Transmit = [](EFI_UDP4_PROTOCOL* self, EFI_UDP4_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Udp& udp = decltype(protocol)::OwnerOf(self);
      if (!udp.config) return EFI_NOT_STARTED;
      if (!token || !token->Event || !token->Packet.TxData) return EFI_INVALID_PARAMETER;
      const EFI_UDP4_TRANSMIT_DATA& data = *token->Packet.TxData;
      const Bytes bytes = Gather(data.FragmentTable, data.FragmentCount);
      if (bytes.size() != data.DataLength) Violation("UDP4 Transmit: fragments differ from DataLength");
      // The configured remote end is the default; session data replaces it for this datagram
      // alone.
      EFI_IPv4_ADDRESS to = udp.config->RemoteAddress;
      uint16_t port = udp.config->RemotePort;
      if (data.UdpSessionData) {
        to = data.UdpSessionData->DestinationAddress;
        port = data.UdpSessionData->DestinationPort;
      }
      // The peer may give no reply or several. In the session the address just sent to becomes the
      // source and this station the destination. Replies wait for a Poll, so none is delivered
      // before this transmit completes.
      for (Bytes& reply : udp.impl.network.peer.Datagram(to, port, bytes))
        udp.arrived.push_back({std::move(reply), {to, port, udp.config->StationAddress, udp.config->StationPort}});
      Complete(token, EFI_SUCCESS);
      return EFI_SUCCESS;
    };
    protocol.Receive = [](EFI_UDP4_PROTOCOL* self, EFI_UDP4_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Udp& udp = decltype(protocol)::OwnerOf(self);
      if (!udp.config) return EFI_NOT_STARTED;
      if (!token || !token->Event) return EFI_INVALID_PARAMETER;
      // Only the pointer is kept, so the driver's token must live until it completes or is
      // cancelled.
      udp.receives.push_back(token);
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](EFI_UDP4_PROTOCOL* self, EFI_UDP4_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Udp& udp = decltype(protocol)::OwnerOf(self);
      // Only receives can be found here, as a transmit has completed by the time it returns. The
      // token leaves the queue before the signal, so a notification may queue it again.
      const auto found = std::ranges::find(udp.receives, token);
      if (found == udp.receives.end()) return EFI_NOT_FOUND;
      udp.receives.erase(found);
      Complete(token, EFI_ABORTED);
      return EFI_SUCCESS;
    };
    protocol.Poll = [](EFI_UDP4_PROTOCOL* self) -> EFI_STATUS {
      decltype(protocol)::OwnerOf(self).impl.Poll();
      return EFI_SUCCESS;
    };
    // Both fronts are taken off before the token completes, because the notification may call
    // Receive with the same token.
    impl.deliveries[slot] = [this] {
      if (receives.empty() || arrived.empty()) return false;
      EFI_UDP4_COMPLETION_TOKEN* token = receives.front();
      receives.pop_front();
      auto [bytes, session] = std::move(arrived.front());
      arrived.pop_front();
      // The fragment pointer is taken only once the data sits in its list node, where it stays
      // until it is recycled.
      Held& held = impl.Hold(std::move(bytes));
      held.udp.RecycleSignal = held.recycle;
      held.udp.UdpSession = session;
      held.udp.DataLength = static_cast<uint32_t>(held.data.size());
      held.udp.FragmentCount = 1;
      held.udp.FragmentTable[0] = {held.udp.DataLength, held.data.data()};
      token->Packet.RxData = &held.udp;
      Complete(token, EFI_SUCCESS);
      return true;
    };
  }
  ~Udp() override { Abort(); }
  // Completes the waiting receives as aborted, so that no token waits on a child that is reset or
  // destroyed.
  void Abort() {
    while (!receives.empty()) {
      Complete(receives.front(), EFI_ABORTED);
      receives.pop_front();
    }
  }
  void* Interface() override { return &protocol; }
  const EFI_GUID& Guid() override { return EFI_UDP4_PROTOCOL::kGuid; }
};

// Connect and Close only store their token, and Deliver completes it in a later Poll. The peer's
// answers to Transmit gather in `arrived`, and `delivered` marks how far the driver has read.
struct Tcp : Child {
  Bound<EFI_TCP4_PROTOCOL, Tcp> protocol{};
  std::optional<EFI_TCP4_CONFIG_DATA> config;
  EFI_TCP4_CONNECTION_TOKEN* connecting = nullptr;
  EFI_TCP4_CLOSE_TOKEN* closing = nullptr;
  std::deque<EFI_TCP4_IO_TOKEN*> receives;
  Bytes arrived;
  size_t delivered = 0;  // of `arrived`
  Duration trickle{};    // between two bytes, for a server that trickles
  // The earliest time for the next byte; it is consulted only while `trickle` is not zero.
  Duration nextByte{};
  bool established = false;
  bool peerClosed = false;
  bool resetOnRequest = false;  // by the server, which has closed its side
  bool reset = false;           // and the connection is closed on this side too
  // The number by which the peer knows this connection. It is counted across the whole network, so
  // two children never share one.
  size_t connection = 0;
  size_t closer;

  explicit Tcp(Network::Impl& i) : Child(i), closer(i.closers.size()) {
    protocol.owner = this;
    // Lets a test close the server's side between calls. A plain close shows once `arrived` is
    // drained. A reset waits for the next Transmit, which still succeeds; after it, Transmit and
    // Receive return EFI_ACCESS_DENIED.
    impl.closers.push_back([this](Network::Closing closing) {
      peerClosed = true;
      resetOnRequest = closing == Network::Closing::kReset;
    });
    protocol.Configure = [](EFI_TCP4_PROTOCOL* self, const EFI_TCP4_CONFIG_DATA* config) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      if (!config) {
        tcp.Abort();
        tcp.config.reset();
        return EFI_SUCCESS;
      }
      // A second configuration is refused until a null one has cleared the first.
      if (tcp.config) return EFI_ACCESS_DENIED;
      tcp.config = *config;
      return EFI_SUCCESS;
    };
    protocol.Routes = [](EFI_TCP4_PROTOCOL* self, bool, const EFI_IPv4_ADDRESS*, const EFI_IPv4_ADDRESS*,
                         const EFI_IPv4_ADDRESS*) -> EFI_STATUS {
      return decltype(protocol)::OwnerOf(self).config ? EFI_SUCCESS : EFI_NOT_STARTED;
    };
    protocol.Connect = [](EFI_TCP4_PROTOCOL* self, EFI_TCP4_CONNECTION_TOKEN* token) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      if (!tcp.config) return EFI_NOT_STARTED;
      if (tcp.connecting || tcp.established) return EFI_ACCESS_DENIED;
      // The peer is asked only in Deliver, so the driver has to poll before the connection can be
      // established.
      tcp.connecting = token;
      return EFI_SUCCESS;
    };
    protocol.Transmit = [](EFI_TCP4_PROTOCOL* self, EFI_TCP4_IO_TOKEN* token) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      if (!tcp.established) return EFI_NOT_STARTED;
      const EFI_TCP4_TRANSMIT_DATA& data = *token->Packet.TxData;
      const Bytes bytes = Gather(data.FragmentTable, data.FragmentCount);
      if (bytes.size() != data.DataLength) Violation("TCP4 Transmit: fragments differ from DataLength");
      if (tcp.reset) return EFI_ACCESS_DENIED;
      // Once the peer has closed, a send still succeeds, but the peer is not asked and no further
      // answer is added.
      if (!tcp.peerClosed) {
        auto reply = tcp.impl.network.peer.Stream(tcp.connection, bytes);
        Append(tcp.arrived, reply.data);
        // A reply may carry data and close at once. Deliver hands out the data first and reports
        // the end afterwards.
        tcp.peerClosed = reply.close;
        tcp.trickle = reply.trickle;
      }
      // Set after the check above, so that the request which brings on the reset completes
      // normally and the next one is refused.
      tcp.reset = tcp.resetOnRequest;
      CompleteTcp(&token->CompletionToken, EFI_SUCCESS);
      return EFI_SUCCESS;
    };
    protocol.Receive = [](EFI_TCP4_PROTOCOL* self, EFI_TCP4_IO_TOKEN* token) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      if (!tcp.established) return EFI_NOT_STARTED;
      if (tcp.reset) return EFI_ACCESS_DENIED;  // as the stack answers in the closed state
      // Deliver writes into the first fragment alone, so a token must bring exactly one.
      if (!token->Packet.RxData || token->Packet.RxData->FragmentCount != 1) return EFI_INVALID_PARAMETER;
      tcp.receives.push_back(token);
      return EFI_SUCCESS;
    };
    protocol.Close = [](EFI_TCP4_PROTOCOL* self, EFI_TCP4_CLOSE_TOKEN* token) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      if (!tcp.config) return EFI_NOT_STARTED;
      // Deliver looks at this before the receives, so a close completes ahead of data that is
      // still unread.
      tcp.closing = token;
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](EFI_TCP4_PROTOCOL* self, EFI_TCP4_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Tcp& tcp = decltype(protocol)::OwnerOf(self);
      // The driver names the embedded completion token, so the queue is searched by that member's
      // address. Waiting receives and an unanswered connect can be cancelled; for a pending close
      // the answer is EFI_NOT_FOUND.
      for (auto it = tcp.receives.begin(); it != tcp.receives.end(); ++it) {
        if (&(*it)->CompletionToken != token) continue;
        tcp.receives.erase(it);
        CompleteTcp(token, EFI_ABORTED);
        return EFI_SUCCESS;
      }
      if (tcp.connecting && &tcp.connecting->CompletionToken == token) {
        tcp.connecting = nullptr;
        CompleteTcp(token, EFI_ABORTED);
        return EFI_SUCCESS;
      }
      return EFI_NOT_FOUND;
    };
    protocol.Poll = [](EFI_TCP4_PROTOCOL* self) -> EFI_STATUS {
      decltype(protocol)::OwnerOf(self).impl.Poll();
      return EFI_SUCCESS;
    };
    impl.deliveries[slot] = [this] { return Deliver(); };
  }
  // Takes one step in a fixed order: connect, close, then receive. It returns true exactly when a
  // token was completed, and otherwise Poll may let time pass.
  bool Deliver() {
    if (connecting) {
      const auto& point = config->AccessPoint;
      // The number is used up even if the peer does not accept: an unanswered first attempt is 0
      // and the next is 1.
      connection = impl.connections++;
      const bool accepted = impl.network.peer.Accept(connection, point.RemoteAddress, point.RemotePort);
      auto* token = std::exchange(connecting, nullptr);
      if (!accepted) return false;  // Unanswered: the driver's own limit ends the wait.
      established = true;
      // The configuration survives a close, so the child may connect again, and marks left by the
      // former connection must not carry over.
      peerClosed = resetOnRequest = reset = false;
      CompleteTcp(&token->CompletionToken, EFI_SUCCESS);
      return true;
    }
    if (closing) {
      established = false;
      CompleteTcp(&std::exchange(closing, nullptr)->CompletionToken, EFI_SUCCESS);
      return true;
    }
    if (receives.empty()) return false;
    EFI_TCP4_IO_TOKEN* token = receives.front();
    // Everything was read, so the buffer restarts at zero and does not grow with the stream. While
    // the peer is open the token stays queued; after a close it completes with EFI_CONNECTION_FIN.
    if (delivered == arrived.size()) {
      arrived.clear();
      delivered = 0;
      if (!peerClosed) return false;
      receives.pop_front();
      CompleteTcp(&token->CompletionToken, EFI_CONNECTION_FIN);
      return true;
    }
    // With a trickle of 100 ms, a byte handed out at 1.0 s holds the next one back until 1.1 s.
    // Returning false lets Poll move the clock towards that time.
    if (trickle.count() && Now() < nextByte) return false;
    nextByte = Now() + trickle;
    receives.pop_front();
    EFI_TCP4_FRAGMENT_DATA& fragment = token->Packet.RxData->FragmentTable[0];
    // A trickling server gives one byte per receive; otherwise as much as fits. With 5000 bytes
    // unread and room for 4096, the first receive takes 4096 and the second 904.
    const size_t size = std::min<size_t>(trickle.count() ? 1 : fragment.FragmentLength, arrived.size() - delivered);
    std::copy_n(arrived.begin() + static_cast<ptrdiff_t>(delivered), size,
                static_cast<uint8_t*>(fragment.FragmentBuffer));
    delivered += size;
    // The capacity is overwritten with the size delivered, so the driver must set it again before
    // it reuses the token.
    fragment.FragmentLength = static_cast<uint32_t>(size);
    token->Packet.RxData->DataLength = static_cast<uint32_t>(size);
    CompleteTcp(&token->CompletionToken, EFI_SUCCESS);
    return true;
  }
  ~Tcp() override {
    Abort();
    // The closer captures this child, so it is emptied for CloseConnections to skip; the base
    // destructor does the same for the delivery.
    impl.closers[closer] = nullptr;
  }
  // Aborts a waiting connect as well as the receives. Afterwards Transmit and Receive return
  // EFI_NOT_STARTED until a new connection is made.
  void Abort() {
    while (!receives.empty()) {
      CompleteTcp(&receives.front()->CompletionToken, EFI_ABORTED);
      receives.pop_front();
    }
    if (connecting) CompleteTcp(&std::exchange(connecting, nullptr)->CompletionToken, EFI_ABORTED);
    established = false;
  }
  void* Interface() override { return &protocol; }
  const EFI_GUID& Guid() override { return EFI_TCP4_PROTOCOL::kGuid; }
};

// The server's acknowledgement as the stack keeps it: counts, the fixed header, the magic cookie, then the options.
Bytes ReplyPacket(const Lease& lease) {
  ByteWriter options;
  // Each option is a code, a length and a value: the message type (5 is an acknowledgement), the
  // subnet mask and the router.
  options.U8(53).U8(1).U8(5).U8(1).U8(4).Write(lease.mask).U8(3).U8(4).Write(lease.router);
  if (!lease.dns.empty()) {
    // An address takes 4 bytes, so two servers give a length of 8. The length is a single byte,
    // which has room for 63 servers. With no servers the option is left out.
    options.U8(6).U8(static_cast<uint8_t>(lease.dns.size() * 4));
    for (const EFI_IPv4_ADDRESS& server : lease.dns) options.Write(server);
  }
  // 255 ends the options and has no length byte.
  options.U8(255);
  constexpr size_t kFixed = offsetof(EFI_DHCP4_PACKET, Option);
  Bytes packet(kFixed + options.Size(), 0);
  auto& header = *reinterpret_cast<EFI_DHCP4_PACKET*>(packet.data());
  header.Size = static_cast<uint32_t>(packet.size());
  // Size covers the whole buffer, while Length leaves out the two counts that stand before Header.
  header.Length = static_cast<uint32_t>(packet.size() - offsetof(EFI_DHCP4_PACKET, Header));
  header.Header.OpCode = 2;
  header.Header.YourAddr = lease.client;
  // Stored on a little-endian machine, this puts the cookie's bytes in wire order: 63 82 53 63.
  header.Magik = 0x63538263;
  std::ranges::copy(options.View(), packet.begin() + kFixed);
  return packet;
}

struct Dhcp : Child {
  Bound<EFI_DHCP4_PROTOCOL, Dhcp> protocol{};
  bool configured = false;
  Bytes requested;
  Bytes reply;
  EFI_EVENT completion = nullptr;

  explicit Dhcp(Network::Impl& i) : Child(i) {
    protocol.owner = this;
    protocol.GetModeData = [](EFI_DHCP4_PROTOCOL* self, EFI_DHCP4_MODE_DATA* mode) -> EFI_STATUS {
      Dhcp& dhcp = decltype(protocol)::OwnerOf(self);
      const Network& network = dhcp.impl.network;
      *mode = {};
      // The lease belongs to the network and not to the child, so a child that never started also
      // reports Dhcp4Bound once another has obtained it.
      mode->State = network.bound ? Dhcp4Bound : dhcp.completion ? Dhcp4Selecting : Dhcp4Init;
      if (network.bound) {
        mode->ClientAddress = network.lease.client;
        mode->SubnetMask = network.lease.mask;
        mode->RouterAddress = network.lease.router;
        // Kept in a member because the driver reads the packet after this call returns. The next
        // call on this child while bound replaces it.
        dhcp.reply = ReplyPacket(network.lease);
        mode->ReplyPacket = dhcp.reply.data();
      }
      return EFI_SUCCESS;
    };
    protocol.Configure = [](EFI_DHCP4_PROTOCOL* self, const EFI_DHCP4_CONFIG_DATA* config) -> EFI_STATUS {
      Dhcp& dhcp = decltype(protocol)::OwnerOf(self);
      dhcp.configured = config != nullptr;
      dhcp.requested.clear();
      if (!config) return EFI_SUCCESS;
      for (uint32_t n = 0; n < config->OptionCount; ++n) {
        const EFI_DHCP4_PACKET_OPTION* option = config->OptionList[n];
        // Option 55 lists the option codes the driver asks for. They are passed to the peer in
        // Start, and other options are ignored.
        if (option->OpCode == 55) Append(dhcp.requested, ViewBytes(option->Data, option->Length));
      }
      return EFI_SUCCESS;
    };
    protocol.Start = [](EFI_DHCP4_PROTOCOL* self, EFI_EVENT completion) -> EFI_STATUS {
      Dhcp& dhcp = decltype(protocol)::OwnerOf(self);
      if (!dhcp.configured) return EFI_NOT_STARTED;
      dhcp.completion = completion;
      // Without an offer nothing is scheduled: the event is not signalled, and an unbound network
      // goes on reporting Dhcp4Selecting until Stop.
      if (const auto lease = dhcp.impl.network.peer.OfferLease(dhcp.requested)) {
        After(std::chrono::seconds(2), [&dhcp, lease] {
          if (!dhcp.completion) return;
          // The lease is recorded before the signal, so a notification that calls GetModeData
          // already finds it.
          dhcp.impl.network.bound = true;
          dhcp.impl.network.lease = *lease;
          gBS->SignalEvent(std::exchange(dhcp.completion, nullptr));
        });
      }
      return EFI_SUCCESS;
    };
    protocol.Stop = [](EFI_DHCP4_PROTOCOL* self) -> EFI_STATUS {
      // A lease still on its way is then neither recorded nor signalled. A network that is already
      // bound stays bound.
      decltype(protocol)::OwnerOf(self).completion = nullptr;
      return EFI_SUCCESS;
    };
  }
  ~Dhcp() override { completion = nullptr; }
  void* Interface() override { return &protocol; }
  const EFI_GUID& Guid() override { return EFI_DHCP4_PROTOCOL::kGuid; }
};

// Carries whole Ethernet frames. Transmit passes one to the peer and queues the frames that come
// back; the delivery filters them and gives the driver pointers into the frame.
struct Mnp : Child {
  Bound<EFI_MANAGED_NETWORK_PROTOCOL, Mnp> protocol{};
  std::optional<EFI_MANAGED_NETWORK_CONFIG_DATA> config;
  std::deque<EFI_MANAGED_NETWORK_COMPLETION_TOKEN*> receives;
  std::deque<Bytes> arrived;

  explicit Mnp(Network::Impl& i) : Child(i) {
    protocol.owner = this;
    protocol.GetModeData = [](EFI_MANAGED_NETWORK_PROTOCOL* self, EFI_MANAGED_NETWORK_CONFIG_DATA* config,
                              EFI_SIMPLE_NETWORK_MODE* mode) -> EFI_STATUS {
      Mnp& mnp = decltype(protocol)::OwnerOf(self);
      if (config && mnp.config) *config = *mnp.config;
      // Filled in even when the call returns EFI_NOT_STARTED, so the driver can read the hardware
      // address before it configures the child.
      if (mode) {
        *mode = {};
        mode->HwAddressSize = 6;
        mode->MediaHeaderSize = 14;
        mode->MaxPacketSize = 1500;
        std::ranges::copy(mnp.impl.network.mac, mode->CurrentAddress.Addr);
        std::fill_n(mode->BroadcastAddress.Addr, 6, 0xFF);
        mode->MediaPresent = true;
      }
      return mnp.config ? EFI_SUCCESS : EFI_NOT_STARTED;
    };
    protocol.Configure = [](EFI_MANAGED_NETWORK_PROTOCOL* self,
                            const EFI_MANAGED_NETWORK_CONFIG_DATA* config) -> EFI_STATUS {
      Mnp& mnp = decltype(protocol)::OwnerOf(self);
      if (!config) {
        mnp.Abort();
        // Unread frames go with the configuration. Frames and tokens are queued only while one is
        // set, which is why the delivery reads `config` without a check.
        mnp.arrived.clear();
        mnp.config.reset();
        return EFI_SUCCESS;
      }
      mnp.config = *config;
      return EFI_SUCCESS;
    };
    protocol.Transmit = [](EFI_MANAGED_NETWORK_PROTOCOL* self,
                           EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Mnp& mnp = decltype(protocol)::OwnerOf(self);
      if (!mnp.config) return EFI_NOT_STARTED;
      const EFI_MANAGED_NETWORK_TRANSMIT_DATA& data = *token->Packet.TxData;
      // The driver must build the 14-byte Ethernet header itself and leave the separate
      // destination address null.
      if (data.DestinationAddress || data.HeaderLength != 14) Violation("MNP Transmit: expected a frame with header");
      const Bytes frame = Gather(data.FragmentTable, data.FragmentCount);
      // DataLength does not count the header: a frame of 60 bytes is declared as 46 plus 14.
      if (frame.size() != data.DataLength + data.HeaderLength) Violation("MNP Transmit: fragment sizes");
      for (Bytes& reply : mnp.impl.network.peer.Frame(frame)) mnp.arrived.push_back(std::move(reply));
      Complete(token, EFI_SUCCESS);
      return EFI_SUCCESS;
    };
    protocol.Receive = [](EFI_MANAGED_NETWORK_PROTOCOL* self,
                          EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Mnp& mnp = decltype(protocol)::OwnerOf(self);
      if (!mnp.config) return EFI_NOT_STARTED;
      // One token holds one packet pointer, so queued twice it would lose the first packet to the
      // second.
      if (std::ranges::find(mnp.receives, token) != mnp.receives.end()) return EFI_ACCESS_DENIED;
      mnp.receives.push_back(token);
      return EFI_SUCCESS;
    };
    protocol.Cancel = [](EFI_MANAGED_NETWORK_PROTOCOL* self,
                         EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) -> EFI_STATUS {
      Mnp& mnp = decltype(protocol)::OwnerOf(self);
      const auto found = std::ranges::find(mnp.receives, token);
      if (found == mnp.receives.end()) return EFI_NOT_FOUND;
      mnp.receives.erase(found);
      Complete(token, EFI_ABORTED);
      return EFI_SUCCESS;
    };
    protocol.Poll = [](EFI_MANAGED_NETWORK_PROTOCOL* self) -> EFI_STATUS {
      decltype(protocol)::OwnerOf(self).impl.Poll();
      return EFI_SUCCESS;
    };
    impl.deliveries[slot] = [this] {
      // A short or unwanted frame is dropped and the next one tried in the same poll. The token is
      // taken only after both checks, so a dropped frame costs none.
      while (!arrived.empty() && !receives.empty()) {
        Bytes frame = std::move(arrived.front());
        arrived.pop_front();
        if (frame.size() < 14) continue;
        // The type is big-endian at offset 12: the bytes 08 06 give 0x0806. A filter of 0 lets
        // every type through.
        const uint16_t type = static_cast<uint16_t>(frame[12] << 8 | frame[13]);
        if (config->ProtocolTypeFilter != 0 && config->ProtocolTypeFilter != type) continue;
        EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token = receives.front();
        receives.pop_front();
        Held& held = impl.Hold(std::move(frame));
        EFI_MANAGED_NETWORK_RECEIVE_DATA& data = held.mnp;
        data.RecycleEvent = held.recycle;
        data.PacketLength = static_cast<uint32_t>(held.data.size());
        data.HeaderLength = 14;
        data.AddressLength = 6;
        // The pointers divide one held buffer: destination at 0, source at 6, payload at 14. A
        // 60-byte frame leaves 46 bytes of data.
        data.DataLength = data.PacketLength - 14;
        data.ProtocolType = type;
        data.MediaHeader = held.data.data();
        data.DestinationAddress = held.data.data();
        data.SourceAddress = held.data.data() + 6;
        data.PacketData = held.data.data() + 14;
        token->Packet.RxData = &data;
        Complete(token, EFI_SUCCESS);
        return true;
      }
      return false;
    };
  }
  ~Mnp() override { Abort(); }
  void Abort() {
    while (!receives.empty()) {
      Complete(receives.front(), EFI_ABORTED);
      receives.pop_front();
    }
  }
  void* Interface() override { return &protocol; }
  const EFI_GUID& Guid() override { return EFI_MANAGED_NETWORK_PROTOCOL::kGuid; }
};

// An IPv4 child as the stack makes it, which the driver may open beside its managed network but never calls: its
// members are all null, so a call fails loudly.
struct Ip4 : Child {
  std::array<void*, 16> protocol{};

  explicit Ip4(Network::Impl& i) : Child(i) {}
  void* Interface() override { return protocol.data(); }
  const EFI_GUID& Guid() override { return EFI_IP4_PROTOCOL_GUID; }
};

// Makes children of one kind and owns them by handle. Erasing a map entry destroys the child and
// the interface inside it, so the interface has to be uninstalled first.
struct Service {
  Bound<EFI_SERVICE_BINDING_PROTOCOL, Service> binding{};
  Network::Impl* impl = nullptr;
  std::function<std::unique_ptr<Child>(Network::Impl&)> make;
  std::map<EFI_HANDLE, std::unique_ptr<Child>> children;

  Service() {
    binding.owner = this;
    binding.CreateChild = [](EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* handle) -> EFI_STATUS {
      Service& service = decltype(binding)::OwnerOf(self);
      if (!handle) return EFI_INVALID_PARAMETER;
      auto child = service.make(*service.impl);
      // A null handle asks for a new one; any other receives the interface in addition. Working on
      // a copy leaves the caller's handle unchanged if the install fails, and the child is then
      // destroyed on return.
      EFI_HANDLE created = *handle;
      const EFI_STATUS status =
          gBS->InstallProtocolInterface(&created, &child->Guid(), EFI_NATIVE_INTERFACE, child->Interface());
      if (EFI_ERROR(status)) return status;
      *handle = child->handle = created;
      service.children[created] = std::move(child);
      ++service.impl->liveChildren;
      return EFI_SUCCESS;
    };
    binding.DestroyChild = [](EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE handle) -> EFI_STATUS {
      Service& service = decltype(binding)::OwnerOf(self);
      const auto found = service.children.find(handle);
      if (found == service.children.end()) return EFI_UNSUPPORTED;
      Child& child = *found->second;
      const EFI_STATUS status = gBS->UninstallProtocolInterface(handle, &child.Guid(), child.Interface());
      // The uninstall fails while somebody still has the interface open, which would leave them a
      // pointer into a destroyed child.
      if (EFI_ERROR(status)) Violation("DestroyChild of a child that is still open");
      service.children.erase(found);
      --service.impl->liveChildren;
      return EFI_SUCCESS;
    };
  }
};

}  // namespace

Network& Network::Attach(NetworkPeer& peer, std::array<uint8_t, 6> mac) {
  PowerOn();
  // Neither the network nor its services are deleted here, since the installed interfaces and the
  // returned reference go on pointing to them.
  auto* network = new Network(peer, mac);
  network->impl = new Impl{*network};
  // Pairs each service GUID with the maker of its children. A new protocol needs a Child type and
  // an entry here.
  static const std::pair<const EFI_GUID*, std::function<std::unique_ptr<Child>(Impl&)>> kinds[] = {
      {&EFI_UDP4_SERVICE_BINDING_GUID, [](Impl& i) { return std::make_unique<Udp>(i); }},
      {&EFI_TCP4_SERVICE_BINDING_GUID, [](Impl& i) { return std::make_unique<Tcp>(i); }},
      {&EFI_DHCP4_SERVICE_BINDING_GUID, [](Impl& i) { return std::make_unique<Dhcp>(i); }},
      {&EFI_MANAGED_NETWORK_SERVICE_BINDING_GUID, [](Impl& i) { return std::make_unique<Mnp>(i); }},
      {&EFI_IP4_SERVICE_BINDING_GUID, [](Impl& i) { return std::make_unique<Ip4>(i); }},
  };
  for (const auto& [guid, make] : kinds) {
    auto* service = new Service;
    service->impl = network->impl;
    service->make = make;
    // The same handle is passed each time, so a driver finds all the bindings together.
    gBS->InstallProtocolInterface(&network->handle_, guid, EFI_NATIVE_INTERFACE, &service->binding);
  }
  return *network;
}

size_t Network::LiveChildren() const { return impl->liveChildren; }

size_t Network::UnrecycledReceives() const {
  // An entry that is marked but not yet freed by Poll does not count as held by the driver.
  return static_cast<size_t>(std::ranges::count_if(impl->held, [](const Held& h) { return !h.recycled; }));
}

// Reaches every live TCP child, connected or not. A connection accepted later starts with the
// marks cleared.
void Network::CloseConnections(Closing closing) {
  for (auto& close : impl->closers)
    if (close) close(closing);
}

}  // namespace sim
