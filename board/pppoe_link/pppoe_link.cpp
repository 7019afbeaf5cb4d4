// Carries the IPv4 stack over an open PPPoE session. The managed network of the controller whose address the session
// names is served through three replaced members of its frame interface: while the session is open, IPv4 packets
// leave wrapped in session frames, the session's IPv4 frames arrive unwrapped, and ARP requests are answered here,
// since every address lies behind the server. Discovery and link control pass untouched, as does everything while no
// session is open.

#include <array>
#include <cstring>

#include "board/entries.h"
#include "board/pppoe_link/pppoe_frames.h"
#include "platform/base/debug.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/uefi/network.h"

namespace board {
namespace {

constexpr size_t kMaxLinks = 4;
constexpr size_t kQueue = 8;
// The controller's members may be called only at TPL_CALLBACK or below, and the managed network calls them at
// TPL_CALLBACK, from its poll timer as from its own members: at that level none of their callers can come in between.
constexpr EFI_TPL kLinkTpl = TPL_CALLBACK;
// How long a send waits for the controller to give the buffer back: a frame still out, then the new one.
constexpr int kPollsForLastFrame = 100;
constexpr int kPollsForNewFrame = 1000;
constexpr uint64_t kPollMicroseconds = 10;

template <typename Item>
class Ring {
 public:
  bool Push(const Item& item) {
    if (count_ == kQueue) return false;
    items_[(first_ + count_++) % kQueue] = item;
    return true;
  }
  bool Empty() const { return count_ == 0; }
  const Item& Front() const { return items_[first_]; }
  void Pop() {
    first_ = (first_ + 1) % kQueue;
    --count_;
  }

 private:
  std::array<Item, kQueue> items_{};
  size_t first_ = 0, count_ = 0;
};

struct Link {
  EFI_SIMPLE_NETWORK_PROTOCOL* snp = nullptr;
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::GetStatus) getStatus = nullptr;
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Transmit) transmit = nullptr;
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Receive) receive = nullptr;
  // Buffers of the caller that count as sent: wrapped frames go out from `frame`, ARP requests never go out.
  Ring<void*> sent;
  Ring<std::array<uint8_t, pppoe::kArpFrame>> answers;
  std::array<uint8_t, pppoe::kMaxFrame> frame{};
  void* frameOwner = nullptr;  // The caller's buffer while `frame` is still with the controller.
};

std::array<Link, kMaxLinks> links;
Event snpArrival;
BrixPppoeData* session = nullptr;

Link* Find(EFI_SIMPLE_NETWORK_PROTOCOL* snp) {
  for (Link& link : links)
    if (link.snp == snp) return &link;
  return nullptr;
}

// The open session of this controller, if any.
const BrixPppoeData* OpenSession(const Link& link) {
  if (!session) session = LocateProtocol<BrixPppoeData>();
  if (!session || session->Active != 1) return nullptr;
  if (std::memcmp(session->ClientAddress, link.snp->Mode->CurrentAddress.Addr, 6) != 0) return nullptr;
  return session;
}

// Hands a transmitted buffer back, translating the link's own frame buffer into its caller's.
void* Returned(Link& link, void* buffer) {
  if (buffer && buffer == link.frame.data()) return std::exchange(link.frameOwner, nullptr);
  return buffer;
}

EFI_STATUS GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* snp, uint32_t* interruptStatus, void** transmitted) {
  ScopedTpl tpl(kLinkTpl);
  Link* link = Find(snp);
  if (!transmitted || link->sent.Empty()) {
    const EFI_STATUS status = link->getStatus(snp, interruptStatus, transmitted);
    if (!EFI_ERROR(status) && transmitted) *transmitted = Returned(*link, *transmitted);
    return status;
  }
  if (interruptStatus) {
    const EFI_STATUS status = link->getStatus(snp, interruptStatus, nullptr);
    if (EFI_ERROR(status)) return status;
  }
  *transmitted = link->sent.Front();
  link->sent.Pop();
  return EFI_SUCCESS;
}

// Sends the wrapped frame and waits briefly for the controller to give the buffer back, so that one buffer serves.
EFI_STATUS SendWrapped(Link& link, size_t size, void* owner) {
  if (link.frameOwner) {
    // The last frame is still out: collect it now, or refuse for the moment.
    void* buffer = nullptr;
    for (int i = 0; i < kPollsForLastFrame && link.frameOwner; ++i) {
      if (EFI_ERROR(link.getStatus(link.snp, nullptr, &buffer))) break;
      if (!buffer) {
        gBS->Stall(kPollMicroseconds);
        continue;
      }
      void* returned = Returned(link, buffer);
      if (buffer != link.frame.data() || returned) link.sent.Push(returned);
    }
    if (link.frameOwner) return EFI_NOT_READY;
  }
  const EFI_STATUS status = link.transmit(link.snp, 0, size, link.frame.data(), nullptr, nullptr, nullptr);
  if (EFI_ERROR(status)) return status;
  link.frameOwner = owner;
  for (int i = 0; i < kPollsForNewFrame && link.frameOwner; ++i) {
    void* buffer = nullptr;
    if (EFI_ERROR(link.getStatus(link.snp, nullptr, &buffer))) break;
    if (!buffer) {
      gBS->Stall(kPollMicroseconds);
      continue;
    }
    if (buffer == link.frame.data()) {
      link.frameOwner = nullptr;
      link.sent.Push(owner);
    } else {
      link.sent.Push(buffer);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS Transmit(EFI_SIMPLE_NETWORK_PROTOCOL* snp, size_t headerSize, size_t bufferSize, void* buffer,
                    EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* protocol) {
  ScopedTpl tpl(kLinkTpl);
  Link* link = Find(snp);
  const BrixPppoeData* open = OpenSession(*link);
  if (!open || !buffer || bufferSize < headerSize)
    return link->transmit(snp, headerSize, bufferSize, buffer, source, destination, protocol);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint16_t type = 0;
  std::span<const uint8_t> payload;
  if (headerSize == 0) {
    type = pppoe::FrameType({bytes, bufferSize});
    if (bufferSize >= pppoe::kEthernetHeader) payload = {bytes + pppoe::kEthernetHeader, bufferSize - 14};
  } else if (protocol && headerSize == pppoe::kEthernetHeader) {
    type = *protocol;
    payload = {bytes + headerSize, bufferSize - headerSize};
  }
  if (type == pppoe::kIpv4Type) {
    const size_t size = pppoe::WrapIpv4(*open, payload, link->frame);
    if (size == 0) return EFI_INVALID_PARAMETER;
    return SendWrapped(*link, size, buffer);
  }
  if (type == pppoe::kArpType) {
    // Rebuild the whole request, so that the answer sees the same bytes in either form of the call.
    std::array<uint8_t, pppoe::kArpFrame> request{};
    if (payload.size() < request.size() - pppoe::kEthernetHeader) return EFI_INVALID_PARAMETER;
    request[12] = pppoe::kArpType >> 8;
    request[13] = pppoe::kArpType & 0xFF;
    std::memcpy(request.data() + pppoe::kEthernetHeader, payload.data(), request.size() - pppoe::kEthernetHeader);
    if (auto answer = pppoe::AnswerArp(*open, request)) link->answers.Push(*answer);
    return link->sent.Push(buffer) ? EFI_SUCCESS : EFI_NOT_READY;
  }
  return link->transmit(snp, headerSize, bufferSize, buffer, source, destination, protocol);
}

void Describe(const uint8_t* frame, size_t size, size_t* headerSize, EFI_MAC_ADDRESS* source,
              EFI_MAC_ADDRESS* destination, uint16_t* protocol) {
  if (size < pppoe::kEthernetHeader) return;
  if (headerSize) *headerSize = pppoe::kEthernetHeader;
  if (destination) {
    *destination = {};
    std::memcpy(destination->Addr, frame, 6);
  }
  if (source) {
    *source = {};
    std::memcpy(source->Addr, frame + 6, 6);
  }
  if (protocol) *protocol = pppoe::FrameType({frame, size});
}

EFI_STATUS Receive(EFI_SIMPLE_NETWORK_PROTOCOL* snp, size_t* headerSize, size_t* bufferSize, void* buffer,
                   EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* protocol) {
  ScopedTpl tpl(kLinkTpl);
  Link* link = Find(snp);
  if (!link->answers.Empty() && bufferSize && buffer) {
    const auto& answer = link->answers.Front();
    if (*bufferSize < answer.size()) {
      *bufferSize = answer.size();
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, answer.data(), answer.size());
    *bufferSize = answer.size();
    Describe(answer.data(), answer.size(), headerSize, source, destination, protocol);
    link->answers.Pop();
    return EFI_SUCCESS;
  }
  const EFI_STATUS status = link->receive(snp, headerSize, bufferSize, buffer, source, destination, protocol);
  if (EFI_ERROR(status)) return status;
  const BrixPppoeData* open = OpenSession(*link);
  if (!open) return status;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (const size_t size = pppoe::UnwrapIpv4(*open, {bytes, *bufferSize})) {
    *bufferSize = size;
    Describe(bytes, size, headerSize, source, destination, protocol);
  }
  return status;
}

void Attach(EFI_SIMPLE_NETWORK_PROTOCOL* snp) {
  if (!snp || !snp->Mode || Find(snp)) return;
  Link* link = Find(nullptr);
  if (!link) return;
  ScopedTpl tpl(kLinkTpl);
  link->snp = snp;
  link->getStatus = std::exchange(snp->GetStatus, GetStatus);
  link->transmit = std::exchange(snp->Transmit, Transmit);
  link->receive = std::exchange(snp->Receive, Receive);
}

void AttachAll(EFI_EVENT, void*) {
  for (EFI_HANDLE handle : LocateHandles<EFI_SIMPLE_NETWORK_PROTOCOL>())
    Attach(HandleProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>(handle));
}

}  // namespace

EFI_STATUS PppoeLinkEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const EFI_STATUS status = snpArrival.NotifyOnProtocol(EFI_SIMPLE_NETWORK_PROTOCOL::kGuid, AttachAll);
  if (EFI_ERROR(status)) return status;
  snpArrival.Signal();
  return EFI_SUCCESS;
}

}  // namespace board
