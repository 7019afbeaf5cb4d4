// Takes the setup driver's place and runs the online update's network clients on the firmware's own network stack:
// a DHCP lease, a DNS lookup, and the index and the archive over HTTP, then a dial-up and both again through it. It
// logs what each step gives.

#include <algorithm>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/protocols/post_manager.h"
#include "platform/settings.h"
#include "update/net/cable.h"
#include "update/net/dns_client.h"
#include "update/net/download.h"
#include "update/net/http_client.h"
#include "update/net/pppoe_client.h"

namespace {

// Where the test's HTTP server answers through QEMU's forwarding, when no DNS server names another.
constexpr EFI_IPv4_ADDRESS kForwardedServer = {{10, 0, 2, 100}};

EFI_STATUS ProbeNetwork() {
  const std::vector<EFI_HANDLE> nics = LocateHandles(EFI_DHCP4_SERVICE_BINDING_GUID);
  DebugPrint("network: %d controllers\n", nics.size());
  if (nics.empty()) return EFI_NOT_FOUND;
  // The controllers that the fixed-address connection looks for, and whether they are those of the stack.
  const std::vector<EFI_HANDLE> configurable = LocateHandles<EFI_IP4_CONFIG_PROTOCOL>();
  DebugPrint("ip4 config: %d controllers, %a\n", configurable.size(),
             configurable == LocateHandles(EFI_UDP4_SERVICE_BINDING_GUID) ? "the stack's" : "others");
  EFI_IP4_IPCONFIG_DATA config{};
  EFI_STATUS status = CableInit(nics[0], config);
  DebugPrint("lease: %r %a/%a via %a\n", status, AddressText(config.StationAddress), AddressText(config.SubnetMask),
             config.RouteTable ? AddressText(config.RouteTable[0].GatewayAddress) : std::string("none"));
  if (EFI_ERROR(status)) return status;

  EFI_IPv4_ADDRESS server = kForwardedServer;
  {
    DnsClient dns;
    EFI_IPv4_ADDRESS dnsServer;
    std::copy_n(settings::kFallbackDnsServer, 4, dnsServer.Addr);
    EFI_IPv4_ADDRESS address{};
    status = dns.Connect(nics[0], &config, config.StationAddress, config.SubnetMask, dnsServer);
    if (!EFI_ERROR(status)) status = dns.DNS_GetIPbyName(settings::kUpdateServerHost, address);
    DebugPrint("dns: %r %a\n", status, AddressText(address));
    if (!EFI_ERROR(status)) server = address;
  }

  HttpClient http;
  status = http.Connect(nics[0], &config, config.StationAddress, config.SubnetMask, server);
  DebugPrint("http connect: %r\n", status);
  if (EFI_ERROR(status)) return status;
  UpdateIndex index;
  status = FetchUpdateIndex(http, "update.brix.test", "/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx", index);
  DebugPrint("index: %r, newest %d %s\n", status, index.newest.Version, index.newest.Name);
  if (EFI_ERROR(status)) return status;
  const auto path = DownloadPathOf(index.newest);
  if (!path) return EFI_NOT_FOUND;
  FirmwareDownload download;
  status = DownloadFirmware(http, "update.brix.test", *path, true, false, download);
  DebugPrint("download: %r, archive %d bytes, image %d bytes as %s\n", status, download.archive.size(),
             download.image.size(), download.fileName);
  FirmwareDownload missing;
  DebugPrint("missing: %r\n", DownloadFirmware(http, "update.brix.test", "/pub/x/none.zip", true, false, missing));
  http.Disconnect();
  gBS->FreePool(config.RouteTable);
  return status;
}

// No concentrator answers on this network: discovery must give up after its resends.
void ProbeDialUp() {
  const std::vector<EFI_HANDLE> nics = LocateHandles(EFI_MANAGED_NETWORK_SERVICE_BINDING_GUID);
  if (nics.empty()) return;
  PppoeClient pppoe;
  PPPOE_CONFIG_DATA config{};
  std::ranges::copy(std::string_view("brix"), config.Login_Name);
  std::ranges::copy(std::string_view("secret"), config.Login_Password);
  EFI_STATUS status = pppoe.PPPOEEnvironmentInit(nics[0], config);
  if (!EFI_ERROR(status)) status = pppoe.Discovery();
  DebugPrint("pppoe discovery: %r\n", status);
  if (EFI_ERROR(status)) return;
  EFI_IPv4_ADDRESS local{}, dns{};
  status = pppoe.Session(local, dns);
  DebugPrint("pppoe session: %r, %a, DNS %a\n", status, AddressText(local), AddressText(dns));
  if (EFI_ERROR(status)) return;

  // The same clients over the session: the board's link driver carries their IPv4 in session frames.
  const EFI_IPv4_ADDRESS pointToPoint = {{255, 255, 255, 255}};
  EFI_IPv4_ADDRESS server{};
  // The first query may come before the server's end of the link is up; the update flow asks again on a timeout.
  for (int attempt = 0; attempt < 2; ++attempt) {
    DnsClient client;
    status = client.Connect(LocateHandles(EFI_UDP4_SERVICE_BINDING_GUID)[0], nullptr, local, pointToPoint, dns);
    if (!EFI_ERROR(status)) status = client.DNS_GetIPbyName(settings::kUpdateServerHost, server);
    if (status != EFI_TIMEOUT) break;
  }
  DebugPrint("pppoe dns: %r %a\n", status, AddressText(server));
  if (EFI_ERROR(status)) return;
  HttpClient http;
  status = http.Connect(LocateHandles(EFI_TCP4_SERVICE_BINDING_GUID)[0], nullptr, local, pointToPoint, server);
  UpdateIndex index;
  if (!EFI_ERROR(status))
    status = FetchUpdateIndex(http, "update.brix.test", "/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx", index);
  DebugPrint("pppoe index: %r, newest %d %s\n", status, index.newest.Version, index.newest.Name);
  // The archive fills whole segments, which must fit the session.
  const auto path = DownloadPathOf(index.newest);
  if (!EFI_ERROR(status) && path) {
    FirmwareDownload download;
    status = DownloadFirmware(http, "update.brix.test", *path, true, false, download);
    DebugPrint("pppoe download: %r, archive %d bytes\n", status, download.archive.size());
  }
  http.Disconnect();
}

// The older configuration protocol over the stack's own: once started, it reports the address that the stack takes.
void ProbeIp4Config() {
  const std::vector<EFI_HANDLE> nics = LocateHandles<EFI_IP4_CONFIG_PROTOCOL>();
  if (nics.empty()) return;
  auto* config = HandleProtocol<EFI_IP4_CONFIG_PROTOCOL>(nics[0]);
  auto* stack = HandleProtocol<EFI_IP4_CONFIG2_PROTOCOL>(nics[0]);
  EFI_EVENT done = nullptr, reconfigure = nullptr;
  gBS->CreateEvent(0, 0, nullptr, nullptr, &done);
  gBS->CreateEvent(0, 0, nullptr, nullptr, &reconfigure);
  EFI_STATUS status = config->Start(config, done, reconfigure);
  DebugPrint("ip4 config start: %r, again %r\n", status, config->Start(config, done, reconfigure));
  // The address that the lease gave, set by hand: the stack's own interface takes it once nobody else claims it.
  uint32_t manual = 0;
  const struct { EFI_IPv4_ADDRESS address, mask; } address = {{{10, 0, 2, 15}}, {{255, 255, 255, 0}}};
  stack->SetData(stack, Ip4Config2DataTypePolicy, sizeof manual, &manual);
  stack->SetData(stack, Ip4Config2DataTypeManualAddress, sizeof address,
                 const_cast<void*>(static_cast<const void*>(&address)));
  EFI_STATUS completed = EFI_NOT_READY;
  for (int tenth = 0; tenth < 300 && (completed = gBS->CheckEvent(done)) == EFI_NOT_READY; ++tenth) gBS->Stall(100'000);
  size_t infoSize = 0;
  stack->GetData(stack, Ip4Config2DataTypeInterfaceInfo, &infoSize, nullptr);
  std::vector<uint8_t> infoStorage(std::max(infoSize, sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO)));
  const EFI_STATUS infoStatus = stack->GetData(stack, Ip4Config2DataTypeInterfaceInfo, &infoSize, infoStorage.data());
  const auto* info = reinterpret_cast<const EFI_IP4_CONFIG2_INTERFACE_INFO*>(infoStorage.data());
  DebugPrint("ip4 config: done %r, the stack's address %r %a\n", completed, infoStatus,
             AddressText(info->StationAddress));
  size_t size = 0;
  status = config->GetData(config, &size, nullptr);
  std::vector<uint8_t> storage(size);
  auto* data = reinterpret_cast<EFI_IP4_IPCONFIG_DATA*>(storage.data());
  if (status == EFI_BUFFER_TOO_SMALL) status = config->GetData(config, &size, data);
  if (EFI_ERROR(status)) {
    DebugPrint("ip4 config data: %r\n", status);
  } else {
    DebugPrint("ip4 config data: %r %a/%a, %d routes\n", status, AddressText(data->StationAddress),
               AddressText(data->SubnetMask), data->RouteTableSize);
  }
  status = config->Stop(config);
  DebugPrint("ip4 config stop: %r, again %r\n", status, config->Stop(config));
  gBS->CloseEvent(done);
  gBS->CloseEvent(reconfigure);
}

EFI_STATUS RunProbe() {
  const EFI_STATUS status = ProbeNetwork();
  ProbeDialUp();
  ProbeIp4Config();
  DebugPrint("probe done: %r\n", status);
  while (true) gBS->Stall(100'000);
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static PostManagerProtocol postManager{.RunPostFlow = RunProbe};
  return InstallProtocol(&postManager);
}
