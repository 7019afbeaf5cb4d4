/*
 * Simulates an Ethernet controller and installs its frame protocol on a handle. The protocol's
 * entries are lambdas without captures, so each finds its object again through the owner pointer
 * that Install sets. Frames from the driver pass through Transmit into `sent`, and their buffers
 * wait in `transmitted_` until GetStatus gives them back, one a call. Frames that the test puts in
 * `arriving` leave through Receive, oldest first.
 */
#include "tests/firmware/simple_network.h"

#include <algorithm>
#include <cstring>

#include "platform/base/protocol.h"

namespace sim {
namespace {

constexpr size_t kHeader = 14;
constexpr uint32_t kInitialized = 2;
constexpr uint32_t kTransmitInterrupt = 0x02;
constexpr uint32_t kReceiveInterrupt = 0x01;

}  // namespace

SimpleNetwork& SimpleNetwork::Install(std::array<uint8_t, 6> mac) {
  PowerOn();
  // Nothing here frees the object: the installed protocol and its Mode point into it.
  auto* network = new SimpleNetwork;
  EFI_SIMPLE_NETWORK_MODE& mode = network->mode_;
  mode.State = kInitialized;
  mode.HwAddressSize = 6;
  mode.MediaHeaderSize = kHeader;
  mode.MaxPacketSize = 1500;
  std::ranges::copy(mac, mode.CurrentAddress.Addr);
  std::ranges::copy(mac, mode.PermanentAddress.Addr);
  std::fill_n(mode.BroadcastAddress.Addr, 6, 0xFF);
  mode.IfType = 1;
  mode.MediaPresentSupported = true;
  mode.MediaPresent = true;

  auto& protocol = network->protocol_;
  using Self = decltype(network->protocol_);
  protocol.owner = network;
  protocol.Mode = &mode;
  protocol.GetStatus = [](EFI_SIMPLE_NETWORK_PROTOCOL* self, uint32_t* interruptStatus,
                          void** transmitted) -> EFI_STATUS {
    RequireTplAtMost(TPL_CALLBACK, "SNP GetStatus");
    SimpleNetwork& network = Self::OwnerOf(self);
    // Worked out before a buffer is popped below, so a call that asks for both sees the transmit
    // bit together with the last buffer. Reading clears nothing; the bits follow the two queues.
    if (interruptStatus) {
      *interruptStatus =
          (network.transmitted_.empty() ? 0 : kTransmitInterrupt) | (network.arriving.empty() ? 0 : kReceiveInterrupt);
    }
    if (transmitted) {
      *transmitted = nullptr;
      if (!network.transmitted_.empty()) {
        *transmitted = network.transmitted_.front();
        network.transmitted_.pop_front();
      }
    }
    return EFI_SUCCESS;
  };
  protocol.Transmit = [](EFI_SIMPLE_NETWORK_PROTOCOL* self, size_t headerSize, size_t bufferSize, void* buffer,
                         EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* type) -> EFI_STATUS {
    RequireTplAtMost(TPL_CALLBACK, "SNP Transmit");
    SimpleNetwork& network = Self::OwnerOf(self);
    // The size counts the header, so 14 to 1514 bytes pass.
    if (!buffer || bufferSize < kHeader || bufferSize > kHeader + network.mode_.MaxPacketSize)
      return EFI_INVALID_PARAMETER;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // A header size of 0 means that the caller has already written the header.
    if (headerSize != 0) {
      // The controller writes the header into the caller's buffer.
      if (headerSize != kHeader || !destination || !type) return EFI_INVALID_PARAMETER;
      std::memcpy(bytes, destination->Addr, 6);
      std::memcpy(bytes + 6, (source ? *source : network.mode_.CurrentAddress).Addr, 6);
      // The type goes out high byte first: 0x0800 becomes 08 00.
      bytes[12] = static_cast<uint8_t>(*type >> 8);
      bytes[13] = static_cast<uint8_t>(*type);
    }
    network.sent.emplace_back(bytes, bytes + bufferSize);
    // The frame above is a copy, but this is the caller's own pointer, which GetStatus must return
    // unchanged.
    network.transmitted_.push_back(buffer);
    return EFI_SUCCESS;
  };
  protocol.Receive = [](EFI_SIMPLE_NETWORK_PROTOCOL* self, size_t* headerSize, size_t* bufferSize, void* buffer,
                        EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination, uint16_t* type) -> EFI_STATUS {
    RequireTplAtMost(TPL_CALLBACK, "SNP Receive");
    SimpleNetwork& network = Self::OwnerOf(self);
    if (!bufferSize || !buffer) return EFI_INVALID_PARAMETER;
    if (network.arriving.empty()) return EFI_NOT_READY;
    const Bytes& frame = network.arriving.front();
    if (frame.size() < kHeader) Violation("SNP Receive: the test queued a frame without a header");
    // The size needed is reported either way. With 20 bytes offered for a frame of 60, the caller
    // gets 60 and the frame stays queued for another try.
    if (std::exchange(*bufferSize, frame.size()) < frame.size()) return EFI_BUFFER_TOO_SMALL;
    std::ranges::copy(frame, static_cast<uint8_t*>(buffer));
    if (headerSize) *headerSize = kHeader;
    // Cleared first, as an EFI_MAC_ADDRESS is longer than the 6 bytes copied.
    if (destination) {
      *destination = {};
      std::memcpy(destination->Addr, frame.data(), 6);
    }
    if (source) {
      *source = {};
      std::memcpy(source->Addr, frame.data() + 6, 6);
    }
    if (type) *type = static_cast<uint16_t>(frame[12] << 8 | frame[13]);
    // Comes last, because `frame` refers to the element that this destroys.
    network.arriving.pop_front();
    return EFI_SUCCESS;
  };
  InstallProtocol(network->handle_, static_cast<EFI_SIMPLE_NETWORK_PROTOCOL*>(&protocol));
  return *network;
}

}  // namespace sim
