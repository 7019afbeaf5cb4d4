// Dial-up with PPPoE: discovery, then PPP over the session until IPv4 is configured, over a managed-network child
// of the controller that sends and receives whole Ethernet frames. Once up, the session is published in
// BrixPppoeData for the driver that carries IPv4 in it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/protocols/brix_network.h"
#include "update/net/net_support.h"
#include "update/net/ppp_link.h"
#include "update/net/pppoe_discovery.h"

class PppoeClient {
 public:
  // How long PPP may take from the open session to a configured address.
  static constexpr uint64_t kSessionSeconds = 30;
  // How long Stop waits for the server to acknowledge the end of an open link.
  static constexpr uint64_t kTerminateSeconds = 1;

  PppoeClient();
  PppoeClient(const PppoeClient&) = delete;
  PppoeClient& operator=(const PppoeClient&) = delete;
  ~PppoeClient() { Stop(); }

  // Prepares the controller's MNP child for discovery frames, with the login of `config`, which is copied and kept
  // only until Stop(). The rest of the record is completed here and kept up to date until Stop(), for whoever else
  // reads it: the caller keeps it alive until then.
  EFI_STATUS PPPOEEnvironmentInit(EFI_HANDLE controller, PPPOE_CONFIG_DATA& config);
  // EFI_UNSUPPORTED when no concentrator offered a session within the resends.
  EFI_STATUS Discovery();
  // EFI_INVALID_PARAMETER when authentication was refused, EFI_UNSUPPORTED when the link or IP control failed or
  // the server ended the session, EFI_TIMEOUT when it took too long.
  EFI_STATUS Session(EFI_IPv4_ADDRESS& localAddress, EFI_IPv4_ADDRESS& dnsServer);
  // Ends the session (an open link with an LCP Terminate-Request, then a PADT) and releases everything, the login
  // included. Safe to call at any time.
  void Stop();

 private:
  static void PPPOE_FrameReceived(EFI_EVENT event, void* context);
  static void PPPOE_DiscoveryTimer(EFI_EVENT event, void* context);
  static void OnSent(EFI_EVENT event, void* context);

  EFI_STATUS ConfigureMnp(uint16_t etherType);
  EFI_STATUS PostReceive();
  void Receive_PPPOE_Frame();
  void PPPOE_Send_Frame(Bytes frame);
  void SendPppOutput();
  EFI_STATUS Publish();
  void UpdateConfig();
  void ForgetConfig();

  EFI_HANDLE controller_ = nullptr;
  ServiceChild mnp_;
  // Made and opened beside the MNP child as the stack's own clients do; nothing here sends through it.
  ServiceChild ip4_;
  PPPOE_CONFIG_DATA* config_ = nullptr;
  EFI_SIMPLE_NETWORK_MODE mode_{};
  std::unique_ptr<PppoeDiscovery> discovery_;
  std::unique_ptr<PPPService> link_;
  std::string login_;
  std::string password_;
  Event receiveEvent_;
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN receiveToken_{};
  bool receivePosted_ = false;
  Event timer_;
  uint16_t etherType_ = 0;
};
