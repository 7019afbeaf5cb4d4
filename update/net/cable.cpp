#include "update/net/cable.h"

#include "platform/base/byte_reader.h"
#include "platform/base/pool.h"
#include "update/net/net_support.h"

namespace {

// DHCP gets this long to find a lease, looked at twice a second. A timer measures it: the calendar clock may fail or
// stand still.
constexpr uint64_t kLeaseSeconds = 10;
constexpr uint64_t kLeasePollMicroseconds = 500'000;

enum DhcpOption : uint8_t {
  kDhcpSubnetMask = 1,
  kDhcpRouter = 3,
  kDhcpDomainNameServer = 6,
  kDhcpParameterRequestList = 55,
  kDhcpPad = 0,
  kDhcpEnd = 255,
};

// The fixed part of a DHCP message and its magic cookie, ahead of the options.
constexpr size_t kDhcpOptionsAt = offsetof(EFI_DHCP4_PACKET, Option) - offsetof(EFI_DHCP4_PACKET, Header);

std::vector<EFI_IPv4_ADDRESS> leaseDnsServers;

const ChildTexts kDhcpChildTexts = {
    .locateFailed = "Cable_Init create service child fail -%r!\n",
    .createFailed = "Cable_Init create service child fail -%r!\n",
    .openFailed = "Cable_Init open protocol fail -%r!\n",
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
  leaseDnsServers.clear();
  if (const auto* reply = static_cast<const EFI_DHCP4_PACKET*>(mode.ReplyPacket)) {
    // Size counts the whole buffer, its two counts too.
    leaseDnsServers = DnsServersOfReply(ViewBytes(reply, std::max<size_t>(reply->Size, 2 * sizeof(uint32_t))));
  }
  DebugPrint("Cable_Init start success:\n");
  for (const EFI_IPv4_ADDRESS& address : {mode.ClientAddress, mode.SubnetMask, mode.RouterAddress})
    DebugPrint("    %d.%d.%d.%d\n", address.Addr[0], address.Addr[1], address.Addr[2], address.Addr[3]);
  return EFI_SUCCESS;
}

}  // namespace

const std::vector<EFI_IPv4_ADDRESS>& LeaseDnsServers() { return leaseDnsServers; }

std::vector<EFI_IPv4_ADDRESS> DnsServersOfReply(ByteView packet) {
  std::vector<EFI_IPv4_ADDRESS> servers;
  ByteReader reader(packet);
  reader.Skip(sizeof(uint32_t));
  const uint32_t length = reader.U32();
  if (!reader.Ok() || length < kDhcpOptionsAt) return servers;
  ByteView message = reader.Rest();
  message = message.first(std::min<size_t>(message.size(), length));
  if (message.size() < kDhcpOptionsAt) return servers;
  ByteReader options(message.subspan(kDhcpOptionsAt));
  while (!options.AtEnd()) {
    const uint8_t code = options.U8();
    if (code == kDhcpPad) continue;
    if (code == kDhcpEnd) break;
    const uint8_t size = options.U8();
    const ByteView value = options.Bytes(size);
    if (!options.Ok()) break;
    if (code != kDhcpDomainNameServer) continue;
    for (size_t at = 0; at + 4 <= value.size(); at += 4) {
      EFI_IPv4_ADDRESS server;
      std::copy_n(value.begin() + static_cast<ptrdiff_t>(at), 4, server.Addr);
      if (!IsZeroAddress(server)) servers.push_back(server);
    }
  }
  return servers;
}

EFI_STATUS CableInit(EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA& ipConfig) {
  ServiceChild child(kDhcpChildTexts);
  EFI_STATUS status = child.Create(controller, EFI_DHCP4_SERVICE_BINDING_GUID, EFI_DHCP4_PROTOCOL::kGuid);
  if (EFI_ERROR(status)) return status;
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
  // Without its timer the wait would have no end on a network without a server.
  const Deadline deadline(kLeaseSeconds);
  if (EFI_ERROR(deadline.Started())) {
    DebugPrint("Cable_Init create event fail -%r!\n", deadline.Started());
    dhcp->Stop(dhcp);
    dhcp->Configure(dhcp, nullptr);
    return deadline.Started();
  }
  while (!done.Raised()) {
    if (deadline.Passed()) {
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
