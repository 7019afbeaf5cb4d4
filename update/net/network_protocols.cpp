#include "update/net/network_protocols.h"

#include <cstring>

#include "platform/settings.h"
#include "update/net/cable.h"
#include "update/net/ipv4_address.h"

EFI_HANDLE NetDeviceHandle = nullptr;
EFI_IPv4_ADDRESS DnsServerAddress{};
EFI_IPv4_ADDRESS DnsStationAddress{};
EFI_IPv4_ADDRESS ResolvedAddress{};

namespace {

// The name of the last download, as the protocol hands it out; a longer one is cut short.
constexpr size_t kMostFileNameCharacters = 15;
char16_t downloadFileName[kMostFileNameCharacters + 1] = u"\\Download.zip";

// `failure` is the debug format of a failed search, with the status.
EFI_STATUS Controllers(const EFI_GUID& binding, const char* failure, size_t* count, EFI_HANDLE** handles) {
  if (!count || !handles) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = gBS->LocateHandleBuffer(ByProtocol, &binding, nullptr, count, handles);
  if (EFI_ERROR(status)) DebugPrint(failure, status);
  return status;
}

BrixCableProtocol cable = {
    .DeviceHandle =
        [](BrixCableProtocol*, size_t* count, EFI_HANDLE** handles) {
          return Controllers(EFI_DHCP4_SERVICE_BINDING_GUID, "Locate Handle Buffer support Ip4 Config2 = %r\n", count,
                             handles);
        },
    .Start = [](BrixCableProtocol* self, EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA* ipConfig) -> EFI_STATUS {
      if (!self || !controller || !ipConfig) {
        DebugPrint("Cable_Init invalid parameters!\n");
        return EFI_INVALID_PARAMETER;
      }
      return CableInit(controller, *ipConfig);
    },
    .Reserved = [](BrixCableProtocol*) { return EFI_SUCCESS; },
    .DnsServers = [](BrixCableProtocol*, size_t* count, EFI_IPv4_ADDRESS* servers) -> EFI_STATUS {
      if (!count || (*count && !servers)) return EFI_INVALID_PARAMETER;
      const std::vector<EFI_IPv4_ADDRESS>& known = LeaseDnsServers();
      *count = std::min(*count, known.size());
      std::copy_n(known.begin(), *count, servers);
      return EFI_SUCCESS;
    },
};

BrixPppoeProtocol pppoe = {
    .DeviceHandle =
        [](BrixPppoeProtocol*, size_t* count, EFI_HANDLE** handles) {
          return Controllers(EFI_MANAGED_NETWORK_SERVICE_BINDING_GUID, "Error: Locate Handle Buffer = %r\n", count,
                             handles);
        },
    .PPPOEInit = [](BrixPppoeProtocol*, EFI_HANDLE controller, PPPOEService** service,
                    PPPOE_CONFIG_DATA* config) -> EFI_STATUS {
      if (!controller) return EFI_ABORTED;
      if (!service || !config) return EFI_INVALID_PARAMETER;
      auto* created = new PPPOEService;
      const EFI_STATUS status = created->client.PPPOEEnvironmentInit(controller, *config);
      if (EFI_ERROR(status)) {
        DebugPrint("PPPOE Environment Init Fail = %r\n", status);
        delete created;
        return status;
      }
      DebugPrint("PPPOE Environment Success\n");
      *service = created;
      return EFI_SUCCESS;
    },
    .Discovery = [](BrixPppoeProtocol*, PPPOEService* service) -> EFI_STATUS {
      return service ? service->client.Discovery() : EFI_INVALID_PARAMETER;
    },
    .Session = [](BrixPppoeProtocol*, PPPOEService* service, EFI_IPv4_ADDRESS* local,
                  EFI_IPv4_ADDRESS* dns) -> EFI_STATUS {
      if (!service || !local || !dns) return EFI_INVALID_PARAMETER;
      return service->client.Session(*local, *dns);
    },
    .Stop = [](BrixPppoeProtocol*, PPPOEService* service) -> EFI_STATUS {
      delete service;  // Its destructor ends the session.
      return EFI_SUCCESS;
    },
};

BrixDnsProtocol dns = {
    .DNSDeviceHandle =
        [](BrixDnsProtocol*, size_t* count, EFI_HANDLE** handles) {
          return Controllers(EFI_UDP4_SERVICE_BINDING_GUID, "DNS : Locate Handle Buffer = %r\n", count, handles);
        },
    .DNSInit = [](BrixDnsProtocol*, BrixDnsContext** context, EFI_IPv4_ADDRESS mask) -> EFI_STATUS {
      if (!context) return EFI_INVALID_PARAMETER;
      DebugPrint("DNS Init Start\n");
      *context = new BrixDnsContext{.station = DnsStationAddress, .mask = mask, .server = DnsServerAddress};
      return EFI_SUCCESS;
    },
    .DNSConnect = [](BrixDnsProtocol*, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig,
                     BrixDnsContext* context) -> EFI_STATUS {
      if (!context) return EFI_INVALID_PARAMETER;
      if (!controller) return EFI_ABORTED;
      NetDeviceHandle = controller;
      return context->client.Connect(controller, ipConfig, context->station, context->mask, context->server);
    },
    .GetIPbyName = [](BrixDnsProtocol*, BrixDnsContext* context, const char* host) -> EFI_STATUS {
      if (!context || !host) return EFI_INVALID_PARAMETER;
      // A failed lookup leaves the last answer as it was.
      return context->client.DNS_GetIPbyName(host, ResolvedAddress);
    },
    .GetIdxIPbyName = [](BrixDnsProtocol*, BrixDnsContext* context) -> EFI_STATUS {
      if (!context) return EFI_INVALID_PARAMETER;
      return context->client.DNS_GetIPbyName(settings::kUpdateIndexHost, ResolvedAddress);
    },
    .Close = [](BrixDnsProtocol*, BrixDnsContext* context) -> EFI_STATUS {
      delete context;
      return EFI_SUCCESS;
    },
};

BrixHttpProtocol http = {
    .DeviceHandle =
        [](BrixHttpProtocol*, size_t* count, EFI_HANDLE** handles) {
          return Controllers(EFI_TCP4_SERVICE_BINDING_GUID, "Locate Handle Buffer = %r\n", count, handles);
        },
    .TextToIPv4 = [](const char16_t* text, EFI_IPv4_ADDRESS* address) -> EFI_STATUS {
      if (!text) return EFI_SUCCESS;
      if (const auto parsed = TextToIPv4(text); parsed && address) *address = *parsed;
      return EFI_SUCCESS;
    },
    .HTTPInit = [](BrixHttpProtocol*, BrixHttpContext** context, EFI_IPv4_ADDRESS station,
                   EFI_IPv4_ADDRESS mask) -> EFI_STATUS {
      if (!context) return EFI_INVALID_PARAMETER;
      DebugPrint("HTTP Init Start\n");
      *context = new BrixHttpContext{.station = station, .mask = mask};
      return EFI_SUCCESS;
    },
    .HTTPConnect = [](BrixHttpProtocol*, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig,
                      BrixHttpContext* context) -> EFI_STATUS {
      if (!context) return EFI_INVALID_PARAMETER;
      if (!controller) return EFI_ABORTED;
      NetDeviceHandle = controller;
      return context->client.Connect(controller, ipConfig, context->station, context->mask, ResolvedAddress);
    },
    .GetIdx = [](BrixHttpProtocol*, BrixHttpContext* context, const char* host, const char* path) -> EFI_STATUS {
      if (!context || !host || !path) return EFI_INVALID_PARAMETER;
      return FetchUpdateIndex(context->client, host, path, context->index);
    },
    .Reserved = nullptr,
    .Disconnect = [](BrixHttpProtocol*, BrixHttpContext* context) -> EFI_STATUS {
      delete context;  // Its client closes the connection.
      return EFI_SUCCESS;
    },
};

BrixDownloadProtocol download = {
    .DownloadFile = [](BrixDownloadProtocol* self, const char* host, const char* path, bool unzip, bool copyToUsb,
                       const void** rom, size_t* romSize) -> EFI_STATUS {
      BrixHttpContext* context = self->Context;
      if (!context || !host || !path || !rom || !romSize) return EFI_INVALID_PARAMETER;
      FirmwareDownload& result = context->download;
      result = {};
      const EFI_STATUS status = DownloadFirmware(context->client, host, path, unzip, copyToUsb, result);
      if (EFI_ERROR(status)) return status;
      const Bytes& file = unzip ? result.image : result.archive;
      *rom = file.data();
      *romSize = file.size();
      const size_t length = std::min<size_t>(result.fileName.size(), kMostFileNameCharacters);
      std::copy_n(result.fileName.begin(), length, downloadFileName);
      downloadFileName[length] = 0;
      if (unzip) {
        DebugPrint("HTTPptr->outFileName = %s, outFileName = %s\n", result.fileName, result.fileName);
        DebugPrint("gStg2BackupFileNames1[0].FileName = %s, outFileName = %s\n", downloadFileName, result.fileName);
      }
      return EFI_SUCCESS;
    },
    .GetProgress = [](BrixDownloadProtocol* self, uint64_t* total, uint64_t* received) -> EFI_STATUS {
      if (!total || !received) return EFI_INVALID_PARAMETER;
      *total = self->Context ? self->Context->client.Total() : 0;
      *received = self->Context ? self->Context->client.Received() : 0;
      return EFI_SUCCESS;
    },
    .FileName = downloadFileName,
};

EFI_HANDLE installedOn = nullptr;

}  // namespace

EFI_STATUS InstallNetworkProtocols(NetworkProtocols& protocols) {
  if (!installedOn) {
    EFI_HANDLE handle = nullptr;
    const EFI_STATUS status = gBS->InstallMultipleProtocolInterfaces(
        &handle, &BrixDnsProtocol::kGuid, &dns, &BrixHttpProtocol::kGuid, &http, &BrixPppoeProtocol::kGuid, &pppoe,
        &BrixCableProtocol::kGuid, &cable, &BrixDownloadProtocol::kGuid, &download, nullptr);
    if (EFI_ERROR(status)) return status;
    installedOn = handle;
    cable.ImageHandle = pppoe.ImageHandle = dns.ImageHandle = http.ImageHandle = gImageHandle;
    pppoe.Handle = dns.Handle = http.Handle = handle;
  }
  protocols = {&dns, &http, &pppoe, &cable, &download};
  return EFI_SUCCESS;
}
