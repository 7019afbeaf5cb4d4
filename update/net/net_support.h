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

// A child handle of a service binding on a controller, with one protocol opened on it; destroyed with the object.
class ServiceChild {
 public:
  ServiceChild() = default;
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
  EFI_HANDLE NetDeviceHandle = nullptr;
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

// Passes after a number of seconds from its start.
class Deadline {
 public:
  explicit Deadline(uint64_t seconds) { event_.StartTimer(TimerRelative, Seconds(seconds), &Pass, this); }
  bool Passed() const { return passed_; }

 private:
  static void Pass(EFI_EVENT, void* context) { static_cast<Deadline*>(context)->passed_ = true; }

  Event event_;
  volatile bool passed_ = false;
};

// Adds the routes with a gateway to a UDP4 or TCP4 child, in table order.
template <typename Protocol>
EFI_STATUS AddRoutes(Protocol* protocol, const EFI_IP4_IPCONFIG_DATA& config) {
  for (uint32_t i = 0; i < config.RouteTableSize; ++i) {
    const EFI_IP4_ROUTE_TABLE& route = config.RouteTable[i];
    if (IsZeroAddress(route.GatewayAddress)) continue;
    const EFI_STATUS status =
        protocol->Routes(protocol, false, &route.SubnetAddress, &route.SubnetMask, &route.GatewayAddress);
    if (EFI_ERROR(status)) {
      DebugPrint("Add Route Fail, Status = %r\n", status);
      return status;
    }
  }
  return EFI_SUCCESS;
}
