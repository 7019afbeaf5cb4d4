// Fetches files with HTTP/1.1 GET over one TCP4 connection to port 80.
#pragma once

#include <atomic>
#include <string_view>

#include "update/net/http_message.h"
#include "update/net/net_support.h"

class HttpClient {
 public:
  // Limits of one wait for the server: connecting, sending, and each piece of the response.
  static constexpr uint64_t kConnectSeconds = 20;
  static constexpr uint64_t kIdleSeconds = 20;
  // The limit of a whole request and its response, so that a server that trickles cannot hold the machine: the
  // biggest body taken arrives in it even at about 150 kbit/s.
  static constexpr uint64_t kWholeSeconds = 3600;

  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient() { Disconnect(); }

  EFI_STATUS Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig, const EFI_IPv4_ADDRESS& station,
                     const EFI_IPv4_ADDRESS& mask, const EFI_IPv4_ADDRESS& server);
  // The body of a 200 response. When the server has closed the connection meanwhile, it is opened again once.
  // EFI_NOT_FOUND for another status, EFI_TIMEOUT when the server falls silent or the whole takes too long,
  // EFI_CONNECTION_FIN when it closes early, EFI_PROTOCOL_ERROR for a response that cannot be read,
  // EFI_OUT_OF_RESOURCES for a body that memory cannot hold.
  EFI_STATUS Get(std::string_view host, std::string_view path, Bytes& body);
  // Closes gracefully and destroys the child.
  void Disconnect();

  // Whether the last Get failed already in sending its request.
  bool SendFailed() const { return sendFailed_; }

  // Progress of the response being received, for a timer to show; 0 when idle.
  uint64_t Total() const { return DownloadTotal; }
  uint64_t Received() const { return DownloadReceived; }

 private:
  EFI_STATUS Open();
  EFI_STATUS Send(std::string_view request, const Deadline& whole);
  EFI_STATUS Receive(HttpResponseReader& response, const Deadline& whole);
  void Abort();

  EFI_HANDLE controller_ = nullptr;
  const EFI_IP4_IPCONFIG_DATA* ipConfig_ = nullptr;
  EFI_TCP4_ACCESS_POINT access_{};
  EFI_TCP4_OPTION options_{};
  ServiceChild child_;
  bool connected_ = false;
  bool sendFailed_ = false;
  std::atomic<uint64_t> DownloadTotal = 0;
  std::atomic<uint64_t> DownloadReceived = 0;
};
