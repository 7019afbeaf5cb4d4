#include "update/net/http_client.h"

namespace {

constexpr size_t kSegmentSize = 4096;

const ChildTexts kTcpChildTexts = {
    .locate = "Locate Tcp4 Binding Protocol\n",
    .locateFailed = "Locate Tcp4 Binding Protocol Fail\n",
    .create = "Create Tcp Instance\n",
    .createFailed = "Create Tcp Instance Fail\n",
    .open = "Open Tcp Protocol\n",
    .openFailed = "Open Tcp Protocol Fail\n",
    .close = "Debug: Close TCP4 Protocol\n",
    .closeFailed = "gBS->CloseProtocol(Tcp4) = %r\n",
    .destroy = "Debug: Destroy child\n",
    .destroyFailed = "TcpSb->DestroyChild() = %r\n",
    .destroyed = "Debug: Destroy child success\n",
};

// Polls until the flag is raised or a deadline passes (`seconds` from now, or `whole`); cancels the token then.
EFI_STATUS Wait(EFI_TCP4_PROTOCOL* tcp, FlagEvent& flag, EFI_TCP4_COMPLETION_TOKEN& token, uint64_t seconds,
                const Deadline* whole = nullptr) {
  const Deadline deadline(seconds);
  while (!flag.Raised()) {
    if (deadline.Passed() || (whole && whole->Passed())) {
      tcp->Cancel(tcp, &token);
      return EFI_TIMEOUT;
    }
    tcp->Poll(tcp);
  }
  return token.Status;
}

// Shows the part of a segment that belongs to the response's header, between two rules, a line at a time. The
// header carries no secret; what the server sent that is not text is shown as dots.
void ReportHeaderSegment(ByteView segment) {
  static constexpr std::string_view kRule = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
  static_assert(kRule.size() == 56);
  std::string_view text(reinterpret_cast<const char*>(segment.data()), segment.size());
  if (const size_t end = text.find("\r\n\r\n"); end != text.npos) text = text.substr(0, end + 2);
  DebugPrint(kRule);
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.pop_back();
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
    }
    DebugPrint("%a\n", std::string_view(line));
  }
  DebugPrint(kRule);
}

}  // namespace

HttpClient::HttpClient() : child_(kTcpChildTexts) {}

EFI_STATUS HttpClient::Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig,
                               const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask,
                               const EFI_IPv4_ADDRESS& server) {
  DebugPrint("HTTP Connect\n");
  if (!controller) return EFI_ABORTED;
  Disconnect();
  DebugPrint("Open Protocol\n");
  DebugPrint("DeviceHandle=%x\n", reinterpret_cast<uintptr_t>(controller));
  controller_ = controller;
  ipConfig_ = ipConfig;
  access_ = {.StationAddress = station,
             .SubnetMask = mask,
             .RemoteAddress = server,
             .RemotePort = kHttpPort,
             .ActiveFlag = true};
  options_ = {.ReceiveBufferSize = 0xFFFF,
              .SendBufferSize = 0xFFFF,
              .MaxSynBackLog = 5,
              .ConnectionTimeout = 15,
              .DataRetries = 12,
              .FinTimeout = 2,
              .TimeWaitTimeout = 1,
              .KeepAliveProbes = 6,
              .KeepAliveTime = 7200,
              .KeepAliveInterval = 30,
              .EnableNagle = true};
  return Open();
}

EFI_STATUS HttpClient::Open() {
  EFI_STATUS status = child_.Create(controller_, EFI_TCP4_SERVICE_BINDING_GUID, EFI_TCP4_PROTOCOL::kGuid);
  if (EFI_ERROR(status)) {
    DebugPrint("Open Tcp4 Protocol Fail\n");
    return status;
  }
  // The events and buffers of a transfer belong to each wait here, so the instance needs nothing more.
  DebugPrint("Initialize Instance Data\n");
  auto* tcp = child_.As<EFI_TCP4_PROTOCOL>();
  DebugPrint("Configure Instance\n");
  const EFI_TCP4_CONFIG_DATA config{.TimeToLive = 128, .AccessPoint = access_, .ControlOption = &options_};
  const EFI_IPv4_ADDRESS& remote = access_.RemoteAddress;
  DebugPrint("RemoteAddr = %d.%d.%d.%d \n", remote.Addr[0], remote.Addr[1], remote.Addr[2], remote.Addr[3]);
  DebugPrint("RemotePort = %d\n", kHttpPort);
  status = tcp->Configure(tcp, &config);
  if (EFI_ERROR(status)) {
    DebugPrint("TCP Configure Fail\n");
    DebugPrint("Configure Instance Fail\n");
    child_.Destroy();
    return status;
  }
  if (ipConfig_) {
    DebugPrint("HTTP Route\n");
    status = AddRoutes(tcp, *ipConfig_, "TCP Add Route Fail, Status = %r\n");
    if (EFI_ERROR(status)) {
      DebugPrint("HTTP add route table fail\n");
      Abort();
      return status;
    }
  }
  DebugPrint("TCP Connect\n");
  FlagEvent connected;
  status = connected.Create();
  if (EFI_ERROR(status)) {
    DebugPrint("InitializeInstanceData() error, close events\n");
    DebugPrint("Initialize Instance Data Fail\n");
    Abort();
    return status;
  }
  EFI_TCP4_CONNECTION_TOKEN token{{.Event = connected.Get(), .Status = EFI_NOT_READY}};
  status = tcp->Connect(tcp, &token);
  if (EFI_ERROR(status)) {
    DebugPrint("Connect to Server Fail\n");
    Abort();
    return status;
  }
  DebugPrint("Tcp4->Connect success\n");
  status = Wait(tcp, connected, token.CompletionToken, kConnectSeconds);
  if (EFI_ERROR(status)) {
    DebugPrint("Connect to Flag Fail=%r\n", status);
    Abort();
    return status;
  }
  DebugPrint("HTTP Start\n");
  connected_ = true;
  return EFI_SUCCESS;
}

void HttpClient::Abort() {
  if (auto* tcp = child_.As<EFI_TCP4_PROTOCOL>()) tcp->Configure(tcp, nullptr);
  child_.Destroy();
  connected_ = false;
}

void HttpClient::Disconnect() {
  auto* tcp = child_.As<EFI_TCP4_PROTOCOL>();
  if (!tcp) return;
  if (connected_) {
    FlagEvent closed;
    EFI_TCP4_CLOSE_TOKEN token{{.Event = nullptr, .Status = EFI_NOT_READY}, false};
    if (!EFI_ERROR(closed.Create())) {
      token.CompletionToken.Event = closed.Get();
      if (!EFI_ERROR(tcp->Close(tcp, &token))) Wait(tcp, closed, token.CompletionToken, 5);
    }
  }
  Abort();
}

EFI_STATUS HttpClient::Send(std::string_view request, const Deadline& whole) {
  auto* tcp = child_.As<EFI_TCP4_PROTOCOL>();
  if (!tcp || !connected_) return EFI_NOT_STARTED;
  FlagEvent sent;
  EFI_STATUS status = sent.Create();
  if (EFI_ERROR(status)) return status;
  EFI_TCP4_TRANSMIT_DATA data{
      .Push = true,
      .DataLength = static_cast<uint32_t>(request.size()),
      .FragmentCount = 1,
      .FragmentTable = {{static_cast<uint32_t>(request.size()), const_cast<char*>(request.data())}}};
  EFI_TCP4_IO_TOKEN token{{.Event = sent.Get(), .Status = EFI_NOT_READY}, {}};
  token.Packet.TxData = &data;
  DebugPrint("Tcp4pack->TxData.DataLength = %d\n", data.DataLength);
  status = tcp->Transmit(tcp, &token);
  DebugPrint("HttpTransmit Status = %r\n", status);
  if (EFI_ERROR(status)) return status;
  status = Wait(tcp, sent, token.CompletionToken, kIdleSeconds, &whole);
  if (sent.Raised()) {
    DebugPrint("Tcp4pack->TxFlag set\n");
    DebugPrint("Tcp4pack->TransmitToken.CompletionToken.Status = %X\n",
               static_cast<uint64_t>(token.CompletionToken.Status));
  }
  return status;
}

EFI_STATUS HttpClient::Receive(HttpResponseReader& response, const Deadline& whole) {
  DebugPrint("HTTP ReceiveFile1\n");
  auto* tcp = child_.As<EFI_TCP4_PROTOCOL>();
  Bytes segment(kSegmentSize);
  bool first = true;
  while (response.GetState() == HttpResponseReader::State::Receiving) {
    FlagEvent received;
    EFI_STATUS status = received.Create();
    if (EFI_ERROR(status)) return status;
    EFI_TCP4_RECEIVE_DATA data{
        .DataLength = kSegmentSize, .FragmentCount = 1, .FragmentTable = {{kSegmentSize, segment.data()}}};
    EFI_TCP4_IO_TOKEN token{{.Event = received.Get(), .Status = EFI_NOT_READY}, {}};
    token.Packet.RxData = &data;
    status = tcp->Receive(tcp, &token);
    if (EFI_ERROR(status)) {
      if (first) DebugPrint("HTTP Receive Fail: %r\n", status);
      if (!first && status != EFI_CONNECTION_FIN) DebugPrint("Fail1\n");
    } else {
      status = Wait(tcp, received, token.CompletionToken, kIdleSeconds, &whole);
      if (EFI_ERROR(status) && status != EFI_CONNECTION_FIN) DebugPrint("Fail6\n");
      if (EFI_ERROR(status)) DebugPrint("HTTP Receive Fail: %r\n", status);
    }
    if (EFI_ERROR(status)) {
      if (status == EFI_CONNECTION_FIN || status == EFI_CONNECTION_RESET) connected_ = false;
      return status;
    }
    first = false;
    const ByteView part = ByteView(segment).first(std::min<size_t>(data.FragmentTable[0].FragmentLength, kSegmentSize));
    if (!response.HeaderDone()) ReportHeaderSegment(part);
    response.Feed(part);
    DownloadTotal = response.Total();
    DownloadReceived = response.Received();
  }
  if (response.GetState() == HttpResponseReader::State::Complete) return EFI_SUCCESS;
  return response.ShortOfMemory() ? EFI_OUT_OF_RESOURCES : EFI_PROTOCOL_ERROR;
}

EFI_STATUS HttpClient::Get(std::string_view host, std::string_view path, Bytes& body) {
  const auto request = BuildHttpGet(host, path);
  if (!request) {
    DebugPrint("HTTP: refused to ask for that path\n");
    return EFI_INVALID_PARAMETER;
  }
  DebugPrint("TransferData = %a\n", std::string_view(*request).substr(0, request->find('\r')));
  const Deadline whole(kWholeSeconds);
  EFI_STATUS status = EFI_NOT_STARTED;
  sendFailed_ = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Servers close idle connections, for instance while the user decides.
    if (attempt == 1 || !connected_) {
      Abort();
      status = Open();
      if (EFI_ERROR(status)) break;
    }
    HttpResponseReader response;
    status = Send(*request, whole);
    sendFailed_ = EFI_ERROR(status);
    if (sendFailed_) DebugPrint("GET Fail\n");
    if (!sendFailed_) status = Receive(response, whole);
    DownloadTotal = 0;
    DownloadReceived = 0;
    DebugPrint("ReceiveFile fin, Status = %r\n", status);
    if (!EFI_ERROR(status)) {
      body = response.TakeBody();
      return EFI_SUCCESS;
    }
    // The rest of a response that was refused would be read as the start of the next one.
    if (response.StatusCode() != 0) Abort();
    if (response.StatusCode() != 0 && response.StatusCode() != kHttpOk) return EFI_NOT_FOUND;
    if (whole.Passed()) {
      DebugPrint("HTTP: the response took longer than %d seconds\n", kWholeSeconds);
      break;
    }
    // Only a connection that ended before any answer is worth a second try. A server that has closed its side resets
    // the connection when the request reaches it, and once the reset is in the stack calls the connection closed
    // (access denied) rather than ended.
    const bool closedBeforeAnswer = response.StatusCode() == 0 && response.Received() == 0 &&
                                    (status == EFI_CONNECTION_FIN || status == EFI_CONNECTION_RESET ||
                                     status == EFI_ACCESS_DENIED || status == EFI_NOT_STARTED || status == EFI_ABORTED);
    if (!closedBeforeAnswer) break;
  }
  return status;
}
