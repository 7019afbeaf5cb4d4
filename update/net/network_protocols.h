// The five network interfaces of the online update, over the clients of this folder.
#pragma once

#include "platform/protocols/brix_network.h"
#include "update/net/dns_client.h"
#include "update/net/download.h"
#include "update/net/http_client.h"
#include "update/net/pppoe_client.h"

struct PPPOEService {
  PppoeClient client;
};

// What the update flow and the DNS and HTTP clients share. The flow sets the DNS addresses before DNSInit, which
// takes them as they stand; a lookup leaves its answer for HTTPConnect; both connects note the controller they use.
extern EFI_HANDLE NetDeviceHandle;
extern EFI_IPv4_ADDRESS DnsServerAddress;
extern EFI_IPv4_ADDRESS DnsStationAddress;
extern EFI_IPv4_ADDRESS ResolvedAddress;

struct BrixDnsContext {
  DnsClient client;
  EFI_IPv4_ADDRESS station, mask, server;
};

struct BrixHttpContext {
  HttpClient client;
  EFI_IPv4_ADDRESS station, mask;
  UpdateIndex index;
  FirmwareDownload download;
};

struct NetworkProtocols {
  BrixDnsProtocol* dns;
  BrixHttpProtocol* http;
  BrixPppoeProtocol* pppoe;
  BrixCableProtocol* cable;
  BrixDownloadProtocol* download;
};

// Installs the five on one handle the first time and opens them; later calls give the same.
EFI_STATUS InstallNetworkProtocols(NetworkProtocols& protocols);
