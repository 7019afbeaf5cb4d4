// Looks up the IPv4 address of a host name with one DNS query over a UDP4 child.
#pragma once

#include <string_view>

#include "update/net/net_support.h"

class DnsClient {
 public:
  static constexpr uint64_t kAnswerSeconds = 10;

  DnsClient();
  DnsClient(const DnsClient&) = delete;
  DnsClient& operator=(const DnsClient&) = delete;
  ~DnsClient() { Close(); }

  // Makes and configures the child; `ipConfig` gives it its routes and may be null.
  EFI_STATUS Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig, const EFI_IPv4_ADDRESS& station,
                     const EFI_IPv4_ADDRESS& mask, const EFI_IPv4_ADDRESS& server);
  // EFI_SUCCESS with the address; EFI_TIMEOUT when the server did not answer in time; EFI_NOT_FOUND when its answer
  // held no address.
  EFI_STATUS DNS_GetIPbyName(std::string_view host, EFI_IPv4_ADDRESS& address);
  void Close();

 private:
  EFI_STATUS Transmit(const Bytes& query);
  // The server's next datagram, or an error.
  EFI_STATUS ReceiveAnswer(Bytes& answer, const Deadline& deadline);

  ServiceChild child_;
  EFI_IPv4_ADDRESS server_{};
  EFI_UDP4_SESSION_DATA session_{};
};
