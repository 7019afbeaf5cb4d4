#include "update/net/cable.h"

#include "platform/base/pool.h"
#include "update/net/net_support.h"

namespace {

// DHCP gets this many changes of the clock's second to find a lease, looked at twice a second.
constexpr unsigned kLeaseSeconds = 10;
constexpr uint64_t kLeasePollMicroseconds = 500'000;

enum DhcpOption : uint8_t {
  kDhcpSubnetMask = 1,
  kDhcpRouter = 3,
  kDhcpDomainNameServer = 6,
  kDhcpParameterRequestList = 55,
};

struct [[gnu::packed]] ParameterRequest {
  uint8_t code = kDhcpParameterRequestList;
  uint8_t length = sizeof options;
  uint8_t options[3] = {kDhcpSubnetMask, kDhcpRouter, kDhcpDomainNameServer};
};
static_assert(sizeof(ParameterRequest) == 5);

EFI_STATUS TakeLease(EFI_DHCP4_PROTOCOL* dhcp, EFI_IP4_IPCONFIG_DATA& ipConfig) {
  EFI_DHCP4_MODE_DATA mode{};
  const EFI_STATUS status = dhcp->GetModeData(dhcp, &mode);
  if (EFI_ERROR(status)) return status;
  if (mode.State != Dhcp4Bound) {
    DebugPrint("Cable_Init no lease\n");
    return EFI_NO_MAPPING;
  }
  auto* route = static_cast<EFI_IP4_ROUTE_TABLE*>(PoolAllocZeroed(sizeof(EFI_IP4_ROUTE_TABLE)));
  if (!route) return EFI_OUT_OF_RESOURCES;
  route->GatewayAddress = mode.RouterAddress;
  ipConfig.StationAddress = mode.ClientAddress;
  ipConfig.SubnetMask = mode.SubnetMask;
  ipConfig.RouteTableSize = 1;
  ipConfig.RouteTable = route;
  DebugPrint("Cable_Init start success:\n    %a\n    %a\n    %a\n", AddressText(mode.ClientAddress),
             AddressText(mode.SubnetMask), AddressText(mode.RouterAddress));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS CableInit(EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA& ipConfig) {
  ServiceChild child;
  EFI_STATUS status = child.Create(controller, EFI_DHCP4_SERVICE_BINDING_GUID, EFI_DHCP4_PROTOCOL::kGuid);
  if (EFI_ERROR(status)) {
    DebugPrint("Cable_Init create service child fail -%r!\n", status);
    return status;
  }
  auto* dhcp = child.As<EFI_DHCP4_PROTOCOL>();
  EFI_DHCP4_MODE_DATA mode{};
  status = dhcp->GetModeData(dhcp, &mode);
  if (EFI_ERROR(status)) return status;
  if (mode.State == Dhcp4Bound) {
    DebugPrint("Cable_Init DHCP already complete!\n");
    return TakeLease(dhcp, ipConfig);
  }

  ParameterRequest request;
  EFI_DHCP4_PACKET_OPTION* options[] = {reinterpret_cast<EFI_DHCP4_PACKET_OPTION*>(&request)};
  EFI_DHCP4_CONFIG_DATA config = mode.ConfigData;
  config.OptionCount = 1;
  config.OptionList = options;
  status = dhcp->Configure(dhcp, &config);
  if (EFI_ERROR(status)) {
    DebugPrint("Cable_Init DHCP configurature fail -%r!\n", status);
    return status;
  }
  FlagEvent done;
  status = done.Create();
  if (EFI_ERROR(status)) {
    DebugPrint("Cable_Init create event fail -%r!\n", status);
    dhcp->Configure(dhcp, nullptr);
    return status;
  }
  status = dhcp->Start(dhcp, done.Get());
  if (EFI_ERROR(status) && status != EFI_ALREADY_STARTED) {
    DebugPrint("Cable_Init start fail -%r!\n", status);
    dhcp->Configure(dhcp, nullptr);
    return status;
  }
  // Ten changes of the clock's second, polled every half second.
  EFI_TIME time{};
  gRT->GetTime(&time, nullptr);
  uint8_t second = time.Second;
  unsigned changes = 0;
  while (!done.Raised()) {
    gRT->GetTime(&time, nullptr);
    if (time.Second != second) {
      second = time.Second;
      ++changes;
    }
    if (changes > kLeaseSeconds) {
      DebugPrint("Cable_Init timeout fail -%r!\n", EFI_TIMEOUT);
      dhcp->Stop(dhcp);
      dhcp->Configure(dhcp, nullptr);
      return EFI_TIMEOUT;
    }
    gBS->Stall(kLeasePollMicroseconds);
  }
  status = TakeLease(dhcp, ipConfig);
  if (EFI_ERROR(status)) dhcp->Configure(dhcp, nullptr);
  return status;
}
