// What the network clients share: a child of a network service with its protocol opened, flags that completion
// events set, and deadlines. Waits are busy loops in the caller's context that poll the protocol, while completion
// notifications at TPL_CALLBACK set the flags.
#pragma once

#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/debug.h"
#include "platform/base/event.h"
#include "platform/uefi/network.h"
#include "update/net/ipv4_address.h"

// What a client reports at each step of making and ending its child; a step without a text passes quietly. The
// texts of failures take the status, `created` the child's handle.
struct ChildTexts {
  const char* locate = nullptr;
  const char* locateFailed = nullptr;
  const char* create = nullptr;
  const char* createFailed = nullptr;
  const char* created = nullptr;
  const char* open = nullptr;
  const char* openFailed = nullptr;
  const char* close = nullptr;
  const char* closeFailed = nullptr;
  const char* destroy = nullptr;
  const char* destroyFailed = nullptr;
  const char* destroyed = nullptr;
};

// A child handle of a service binding on a controller, with one protocol opened on it; destroyed with the object.
class ServiceChild {
 public:
  ServiceChild() = default;
  explicit ServiceChild(const ChildTexts& texts) : texts_(&texts) {}
  ServiceChild(const ServiceChild&) = delete;
  ServiceChild& operator=(const ServiceChild&) = delete;
  ~ServiceChild() { Destroy(); }

  EFI_STATUS Create(EFI_HANDLE controller, const EFI_GUID& binding, const EFI_GUID& protocol);
  void Destroy();

  template <typename Protocol>
  Protocol* As() const {
    return static_cast<Protocol*>(interface_);
  }
  EFI_HANDLE Handle() const { return child_; }
  explicit operator bool() const { return interface_ != nullptr; }

 private:
  void Report(const char* text, EFI_STATUS status = EFI_SUCCESS) const;

  const ChildTexts* texts_ = nullptr;
  EFI_HANDLE controller_ = nullptr;
  EFI_HANDLE child_ = nullptr;
  const EFI_GUID* binding_ = nullptr;
  const EFI_GUID* protocol_ = nullptr;
  void* interface_ = nullptr;
};

// An event whose notification raises a flag.
class FlagEvent {
 public:
  EFI_STATUS Create() { return event_.Create(EVT_NOTIFY_SIGNAL, &Raise, this); }
  EFI_EVENT Get() const { return event_.Get(); }
  bool Raised() const { return raised_; }
  void Lower() { raised_ = false; }

 private:
  static void Raise(EFI_EVENT, void* context) { static_cast<FlagEvent*>(context)->raised_ = true; }

  Event event_;
  volatile bool raised_ = false;
};

// Passes after a number of seconds from its start. One whose timer could not be made has passed at once: a wait on a
// silent peer that nothing bounds would never end.
class Deadline {
 public:
  explicit Deadline(uint64_t seconds) : started_(event_.StartTimer(TimerRelative, Seconds(seconds), &Pass, this)) {}
  bool Passed() const { return passed_ || EFI_ERROR(started_); }
  // Whether its timer could be made.
  EFI_STATUS Started() const { return started_; }

 private:
  static void Pass(EFI_EVENT, void* context) { static_cast<Deadline*>(context)->passed_ = true; }

  Event event_;
  volatile bool passed_ = false;
  EFI_STATUS started_;
};

// An address as the debug output shows it in one number, the first byte lowest.
inline uint32_t AddressNumber(const EFI_IPv4_ADDRESS& address) {
  return uint32_t{address.Addr[0]} | uint32_t{address.Addr[1]} << 8 | uint32_t{address.Addr[2]} << 16 |
         uint32_t{address.Addr[3]} << 24;
}

// Adds the routes with a gateway to a UDP4 or TCP4 child, in table order. `failed` reports a refused route.
template <typename Protocol>
EFI_STATUS AddRoutes(Protocol* protocol, const EFI_IP4_IPCONFIG_DATA& config, const char* failed) {
  DebugPrint("RouteTableSize=%x\n", config.RouteTableSize);
  for (uint32_t i = 0; i < config.RouteTableSize; ++i) {
    const EFI_IP4_ROUTE_TABLE& route = config.RouteTable[i];
    if (IsZeroAddress(route.GatewayAddress)) continue;
    const EFI_STATUS status =
        protocol->Routes(protocol, false, &route.SubnetAddress, &route.SubnetMask, &route.GatewayAddress);
    DebugPrint("SubnetAddress[%x]=%x\n", i, AddressNumber(route.SubnetAddress));
    DebugPrint("SubnetMask[%x]=%x\n", i, AddressNumber(route.SubnetMask));
    DebugPrint("GatewayAddress[%x]=%x\n", i, AddressNumber(route.GatewayAddress));
    if (EFI_ERROR(status)) {
      DebugPrint(failed, status);
      return status;
    }
  }
  return EFI_SUCCESS;
}
