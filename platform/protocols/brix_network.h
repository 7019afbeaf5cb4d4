// The network interfaces that the online update installs for itself, one record each, together on one handle: a
// wired lease by DHCP, PPPoE dial-up, DNS lookups, HTTP and the firmware download. The contexts that they hand out
// are opaque and belong to the caller until the interface's own teardown.
#pragma once

#include <cstddef>

#include "platform/uefi/network.h"

struct PPPOEService;
struct BrixDnsContext;
struct BrixHttpContext;

// Dial-up's configuration record. The update flow allocates it zero-filled and writes the login, NUL-terminated,
// at most 40 characters each, and the DNS servers that IP control starts from; PPPOEInit completes the discovery
// and link values, which the service keeps live. Another component may read it, so its layout is fixed; its byte
// pointers point into the service's own buffers and are cleared when the service stops.
struct PPPOE_CONFIG_DATA {
  const uint8_t* ServiceName;
  uint32_t ServiceNameLength;
  const uint8_t* ACName;
  uint32_t ACNameLength;
  const uint8_t* ACCookie;
  uint32_t ACCookieLength;
  uint32_t RetryCount;
  uint16_t CurrentProtocol;
  uint16_t LcpRequestLength;
  uint16_t Mru;
  uint8_t WantAccm;
  uint8_t WantMru;
  uint8_t LoginNameLength;
  uint8_t PasswordLength;
  char Login_Name[41];
  char Login_Password[41];
  EFI_IPv4_ADDRESS PeerAddress;
  EFI_IPv4_ADDRESS PrimaryDns;
  EFI_IPv4_ADDRESS SecondaryDns;
  uint8_t Reserved[8];  // zero; brings the record to the size its readers allocate
};
static_assert(offsetof(PPPOE_CONFIG_DATA, ACName) == 16 && offsetof(PPPOE_CONFIG_DATA, ACCookie) == 32);
static_assert(offsetof(PPPOE_CONFIG_DATA, RetryCount) == 44 && offsetof(PPPOE_CONFIG_DATA, CurrentProtocol) == 48);
static_assert(offsetof(PPPOE_CONFIG_DATA, LoginNameLength) == 56 && offsetof(PPPOE_CONFIG_DATA, Login_Name) == 58);
static_assert(offsetof(PPPOE_CONFIG_DATA, Login_Password) == 99 && offsetof(PPPOE_CONFIG_DATA, PeerAddress) == 140);
static_assert(offsetof(PPPOE_CONFIG_DATA, SecondaryDns) == 148 && sizeof(PPPOE_CONFIG_DATA) == 160);

struct BrixCableProtocol {
  static constexpr EFI_GUID kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;

  EFI_HANDLE ImageHandle;
  // The controllers with a DHCP4 service; the caller frees the buffer.
  EFI_STATUS (*DeviceHandle)(BrixCableProtocol* self, size_t* count, EFI_HANDLE** handles);
  // The lease of a controller, with a pool-allocated route table that the caller frees.
  EFI_STATUS (*Start)(BrixCableProtocol* self, EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA* ipConfig);
  EFI_STATUS (*Reserved)(BrixCableProtocol* self);
  // The DNS servers of the last lease that Start took, in the server's order: at most *count of them into
  // `servers`, and their number back in *count.
  EFI_STATUS (*DnsServers)(BrixCableProtocol* self, size_t* count, EFI_IPv4_ADDRESS* servers);
};

struct BrixPppoeProtocol {
  static constexpr EFI_GUID kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE Handle;
  EFI_STATUS (*DeviceHandle)(BrixPppoeProtocol* self, size_t* count, EFI_HANDLE** handles);
  // Copies the login out of `config` and fills in the rest. The service keeps the record up to date as discovery
  // and the link go on (the concentrator chosen, the resends, the PPP protocol under way) until it is stopped, so
  // the caller keeps it until then; the password in it may be wiped at once.
  EFI_STATUS(*PPPOEInit)
  (BrixPppoeProtocol* self, EFI_HANDLE controller, PPPOEService** service, PPPOE_CONFIG_DATA* config);
  EFI_STATUS (*Discovery)(BrixPppoeProtocol* self, PPPOEService* service);
  EFI_STATUS(*Session)
  (BrixPppoeProtocol* self, PPPOEService* service, EFI_IPv4_ADDRESS* localAddress, EFI_IPv4_ADDRESS* dnsServer);
  // Ends the session and frees the service.
  EFI_STATUS (*Stop)(BrixPppoeProtocol* self, PPPOEService* service);
};

struct BrixDnsProtocol {
  static constexpr EFI_GUID kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE Handle;
  EFI_STATUS (*DNSDeviceHandle)(BrixDnsProtocol* self, size_t* count, EFI_HANDLE** handles);
  // A context that asks DnsServerAddress from DnsStationAddress, as they stand now.
  EFI_STATUS (*DNSInit)(BrixDnsProtocol* self, BrixDnsContext** context, EFI_IPv4_ADDRESS mask);
  EFI_STATUS(*DNSConnect)
  (BrixDnsProtocol* self, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig, BrixDnsContext* context);
  // EFI_SUCCESS with the address in ResolvedAddress, EFI_TIMEOUT, or EFI_NOT_FOUND for an answer without one.
  EFI_STATUS (*GetIPbyName)(BrixDnsProtocol* self, BrixDnsContext* context, const char* host);
  EFI_STATUS (*GetIdxIPbyName)(BrixDnsProtocol* self, BrixDnsContext* context);
  // Closes the child and frees the context.
  EFI_STATUS (*Close)(BrixDnsProtocol* self, BrixDnsContext* context);
};

struct BrixHttpProtocol {
  static constexpr EFI_GUID kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE Handle;
  BrixHttpContext* Context;
  EFI_STATUS (*DeviceHandle)(BrixHttpProtocol* self, size_t* count, EFI_HANDLE** handles);
  EFI_STATUS (*TextToIPv4)(const char16_t* text, EFI_IPv4_ADDRESS* address);
  EFI_STATUS(*HTTPInit)
  (BrixHttpProtocol* self, BrixHttpContext** context, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS mask);
  // Connects to ResolvedAddress.
  EFI_STATUS(*HTTPConnect)
  (BrixHttpProtocol* self, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig, BrixHttpContext* context);
  // Fetches and reads the index; its newest complete entry is then in the context.
  EFI_STATUS (*GetIdx)(BrixHttpProtocol* self, BrixHttpContext* context, const char* host, const char* path);
  void* Reserved;
  // Closes the connection and frees the context.
  EFI_STATUS (*Disconnect)(BrixHttpProtocol* self, BrixHttpContext* context);
};

struct BrixDownloadProtocol {
  static constexpr EFI_GUID kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;

  BrixHttpContext* Context;
  // The unpacked image (or the archive) stays owned by the context.
  EFI_STATUS(*DownloadFile)
  (BrixDownloadProtocol* self, const char* host, const char* path, bool unzip, bool copyToUsb, const void** rom,
   size_t* romSize);
  EFI_STATUS (*GetProgress)(BrixDownloadProtocol* self, uint64_t* total, uint64_t* received);
  char16_t* FileName;  // 16 characters with the terminator.
};
