// A network controller's frame interface alone, with no stack above it: frames that go out wait for the test to read
// them, and frames that the test queues come in. Like a real one it may be called only at TPL_CALLBACK or below.
#pragma once

#include <array>
#include <deque>

#include "platform/base/bytes.h"
#include "platform/uefi/network.h"
#include "tests/firmware/firmware.h"

namespace sim {

class SimpleNetwork {
 public:
  static SimpleNetwork& Install(std::array<uint8_t, 6> mac = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56});

  EFI_HANDLE Handle() const { return handle_; }

  std::deque<Bytes> sent;      // Whole frames as they went on the wire, oldest first.
  std::deque<Bytes> arriving;  // Whole frames for Receive to hand out, oldest first.

 private:
  SimpleNetwork() = default;

  Bound<EFI_SIMPLE_NETWORK_PROTOCOL, SimpleNetwork> protocol_{};
  EFI_SIMPLE_NETWORK_MODE mode_{};
  std::deque<void*> transmitted_;  // Buffers sent and not yet given back by GetStatus.
  EFI_HANDLE handle_ = nullptr;
};

}  // namespace sim
