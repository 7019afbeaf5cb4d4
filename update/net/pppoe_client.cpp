#include "update/net/pppoe_client.h"

#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/protocols/pppoe_session.h"
#include "platform/settings.h"
#include "update/net/dns_message.h"

namespace {

constexpr size_t kMaxFrame = 1536;
constexpr uint16_t kAllTypes = 0;

struct PendingSend {
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN token{};
  EFI_MANAGED_NETWORK_TRANSMIT_DATA data{};
  Bytes frame;
  Event event;
};

const ChildTexts kIp4ChildTexts = {
    .locateFailed = "Locate Ip Service Binding Protocol Fail= %r\n",
    .createFailed = "Create Ip Child Handle Fail = %r\n",
    .openFailed = "Open Ip Protocol Fail= %r\n",
};

const ChildTexts kMnpChildTexts = {
    .locateFailed = "Locate Mnp Service Binding Fail = %r\n",
    .create = "Create Mnp Child Handle\n",
    .createFailed = "Create Mnp Child Fail= %r\n",
    .openFailed = "Open Mnp Protocol Fail= %r\n",
};

// The frame's header line and up to 30 bytes behind the header in two lines. A PAP request carries the password in
// the clear, so its bytes are never shown.
void ReportFrame(const char* heading, ByteView frame) {
  if (frame.size() < kPppoeHeaderSize) return;
  const auto u16 = [&](size_t at) { return static_cast<unsigned>(frame[at] << 8 | frame[at + 1]); };
  DebugPrint(heading, u16(12), frame[14], frame[15], u16(16), u16(18));
  const ByteView payload = frame.subspan(kPppoeHeaderSize);
  const bool secret = u16(12) == kEtherTypePppoeSession && payload.size() >= 2 && u16(kPppoeHeaderSize) == kPppPap;
  if (secret) return;
  const ByteView shown = payload.first(std::min<size_t>(payload.size(), 30));
  for (size_t line = 0; line < shown.size(); line += 15) {
    std::string text;
    for (const uint8_t byte : shown.subspan(line, std::min<size_t>(15, shown.size() - line)))
      text += Format("%02x ", byte);
    DebugPrint("%a\n", text);
  }
}

uint32_t RandomFromClock() {
  EFI_TIME time{};
  gRT->GetTime(&time, nullptr);
  return TimeBasedRandom(time);
}

}  // namespace

PppoeClient::PppoeClient() : mnp_(kMnpChildTexts), ip4_(kIp4ChildTexts) {}

EFI_STATUS PppoeClient::PPPOEEnvironmentInit(EFI_HANDLE controller, PPPOE_CONFIG_DATA& config) {
  DebugPrint("PPPOE Start\n");
  if (!controller) return EFI_ABORTED;
  Stop();
  const size_t nameLength = strnlen(config.Login_Name, sizeof config.Login_Name);
  const size_t passwordLength = strnlen(config.Login_Password, sizeof config.Login_Password);
  if (nameLength == sizeof config.Login_Name || passwordLength == sizeof config.Login_Password)
    return EFI_INVALID_PARAMETER;
  DebugPrint("PPPOE Environment Init\n");
  login_.assign(config.Login_Name, nameLength);
  password_.assign(config.Login_Password, passwordLength);
  controller_ = controller;
  EFI_STATUS status =
      mnp_.Create(controller, EFI_MANAGED_NETWORK_SERVICE_BINDING_GUID, EFI_MANAGED_NETWORK_PROTOCOL::kGuid);
  if (EFI_ERROR(status)) return status;
  status = ip4_.Create(controller, EFI_IP4_SERVICE_BINDING_GUID, EFI_IP4_PROTOCOL_GUID);
  if (EFI_ERROR(status)) return status;
  DebugPrint("Include Mnp Configuration Table\n");
  status = ConfigureMnp(kEtherTypePppoeDiscovery);
  if (EFI_ERROR(status)) {
    DebugPrint("Include Mnp Configuration Table Fail = %r\n", status);
    return status;
  }
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  status = mnp->GetModeData(mnp, nullptr, &mode_);
  if (EFI_ERROR(status)) {
    DebugPrint("Get Underlayer Mode(SnpMode) Fail = %r\n", status);
    return status;
  }
  if (mode_.MediaHeaderSize != kEthernetHeaderSize) return EFI_UNSUPPORTED;
  DebugPrint("Init PPPOE Configuratrion Table\n");
  // The login name only: the password is never written to the debug output.
  DebugPrint("ConfigPtr->Login_Name = %a\n", login_);
  DebugPrint("Init PPPOE Address\n");
  MacAddress client;
  std::copy_n(mode_.CurrentAddress.Addr, client.size(), client.begin());
  discovery_ = std::make_unique<PppoeDiscovery>(client, settings::kPppoeServiceName);
  config_ = &config;
  config.CurrentProtocol = kPppLcp;
  config.LcpRequestLength = PPPService::kLcpRequestLength;
  config.Mru = PPPService::Config{}.mru;
  config.WantAccm = 0;
  config.WantMru = 1;
  config.LoginNameLength = static_cast<uint8_t>(nameLength);
  config.PasswordLength = static_cast<uint8_t>(passwordLength);
  UpdateConfig();
  DebugPrint("End init environment\n");
  return EFI_SUCCESS;
}

// Discovery's values as they stand: the service asked for, the concentrator chosen and the resends, and the phase
// of the link once there is one.
void PppoeClient::UpdateConfig() {
  if (!config_ || !discovery_) return;
  const auto keep = [](ByteView value, const uint8_t*& bytes, uint32_t& length) {
    bytes = value.empty() ? nullptr : value.data();
    length = static_cast<uint32_t>(value.size());
  };
  const auto& acName = discovery_->AcName();
  const auto& acCookie = discovery_->AcCookie();
  keep(ElementBytes(discovery_->ServiceName()), config_->ServiceName, config_->ServiceNameLength);
  keep(acName ? ByteView(*acName) : ByteView{}, config_->ACName, config_->ACNameLength);
  keep(acCookie ? ByteView(*acCookie) : ByteView{}, config_->ACCookie, config_->ACCookieLength);
  config_->RetryCount = discovery_->Retries();
  if (link_) config_->CurrentProtocol = link_->CurrentProtocol();
}

// The buffers that the record points into end with the session.
void PppoeClient::ForgetConfig() {
  if (!config_) return;
  config_->ServiceName = config_->ACName = config_->ACCookie = nullptr;
  config_->ServiceNameLength = config_->ACNameLength = config_->ACCookieLength = 0;
  config_ = nullptr;
}

EFI_STATUS PppoeClient::ConfigureMnp(uint16_t etherType) {
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  const EFI_MANAGED_NETWORK_CONFIG_DATA config{.ProtocolTypeFilter = etherType,
                                               .EnableUnicastReceive = true,
                                               .EnableBroadcastReceive = true,
                                               .FlushQueuesOnReset = true};
  etherType_ = etherType;
  return mnp->Configure(mnp, &config);
}

void PppoeClient::OnSent(EFI_EVENT, void* context) { delete static_cast<PendingSend*>(context); }

void PppoeClient::PPPOE_Send_Frame(Bytes frame) {
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  if (!mnp || frame.size() < kPppoeHeaderSize) return;
  ReportFrame("PPPOE_Send_Frame: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n", frame);
  auto* pending = new PendingSend;
  pending->frame = std::move(frame);
  if (EFI_ERROR(pending->event.Create(EVT_NOTIFY_SIGNAL, &OnSent, pending))) {
    DebugPrint("Create Event Fail\n");
    delete pending;
    return;
  }
  pending->data.HeaderLength = static_cast<uint16_t>(mode_.MediaHeaderSize);
  pending->data.DataLength = static_cast<uint32_t>(pending->frame.size() - mode_.MediaHeaderSize);
  pending->data.FragmentCount = 1;
  pending->data.FragmentTable[0] = {static_cast<uint32_t>(pending->frame.size()), pending->frame.data()};
  pending->token.Event = pending->event.Get();
  pending->token.Status = EFI_NOT_READY;
  pending->token.Packet.TxData = &pending->data;
  if (EFI_ERROR(mnp->Transmit(mnp, &pending->token))) {
    DebugPrint("Mnp Transmit Fail\n");
    delete pending;
  }
}

void PppoeClient::SendPppOutput() {
  if (!link_) return;
  for (const PppPacket& packet : link_->TakeOutput()) {
    Bytes frame = discovery_->BuildSessionFrame(packet.protocol, packet.data);
    PPPOE_Send_Frame(std::move(frame));
  }
}

EFI_STATUS PppoeClient::PostReceive() {
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  receiveToken_ = {.Event = receiveEvent_.Get(), .Status = EFI_NOT_READY};
  const EFI_STATUS status = mnp->Receive(mnp, &receiveToken_);
  receivePosted_ = !EFI_ERROR(status);
  return status;
}

void PppoeClient::PPPOE_FrameReceived(EFI_EVENT, void* context) {
  static_cast<PppoeClient*>(context)->Receive_PPPOE_Frame();
}

void PppoeClient::Receive_PPPOE_Frame() {
  DebugPrint("~~PPPOE Frame Received~~\n");
  receivePosted_ = false;
  EFI_MANAGED_NETWORK_RECEIVE_DATA* data = receiveToken_.Packet.RxData;
  if (EFI_ERROR(receiveToken_.Status) || !data) {
    DebugPrint("Mnp error, Status=%r.\n", receiveToken_.Status);
    return;
  }
  DebugPrint("PPPOE Input Frame\n");
  Bytes frame;
  if (data->MediaHeader && data->HeaderLength == mode_.MediaHeaderSize && data->PacketData &&
      data->DataLength <= kMaxFrame) {
    frame.reserve(data->HeaderLength + data->DataLength);
    Append(frame, ViewBytes(data->MediaHeader, data->HeaderLength));
    Append(frame, ViewBytes(data->PacketData, data->DataLength));
  }
  gBS->SignalEvent(data->RecycleEvent);
  ReportFrame("Receive_PPPOE_Frame: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n",
              frame);
  if (const auto parsed = ParsePppoeFrame(frame)) {
    if (parsed->etherType == kEtherTypePppoeDiscovery) {
      const bool wasSession = discovery_->GetState() == PppoeDiscovery::State::Session;
      auto reply = discovery_->Receive(*parsed);
      UpdateConfig();
      if (reply) PPPOE_Send_Frame(std::move(*reply));
      if (!wasSession && discovery_->GetState() == PppoeDiscovery::State::Session) {
        // Session frames now, and still discovery frames, for the server's PADT.
        const EFI_STATUS status = ConfigureMnp(kAllTypes);
        if (EFI_ERROR(status)) DebugPrint("Mnp Configuration Data Fail = %r\n", status);
      }
    } else if (discovery_->IsOurSessionFrame(*parsed) && link_) {
      link_->PPP_Dispatch(parsed->payload);
      UpdateConfig();
      SendPppOutput();
    }
  }
  if (EFI_ERROR(PostReceive())) DebugPrint("Mnp Receive Fail\n");
}

void PppoeClient::PPPOE_DiscoveryTimer(EFI_EVENT, void* context) {
  auto& self = *static_cast<PppoeClient*>(context);
  if (!self.discovery_) return;
  auto frame = self.discovery_->Tick();
  if (self.link_) self.link_->Tick();
  // The record first, so that it tells what the frames that now leave belong to.
  self.UpdateConfig();
  if (frame) self.PPPOE_Send_Frame(std::move(*frame));
  self.SendPppOutput();
}

EFI_STATUS PppoeClient::Discovery() {
  if (!discovery_) return EFI_NOT_STARTED;
  DebugPrint("PPPOE Pre Receive\n");
  if (receiveEvent_) {
    DebugPrint("EFI ALREADY STARTED\n");
    return EFI_ALREADY_STARTED;
  }
  EFI_STATUS status = receiveEvent_.Create(EVT_NOTIFY_SIGNAL, &PPPOE_FrameReceived, this);
  if (EFI_ERROR(status)) return status;
  {
    ScopedTpl callback(TPL_CALLBACK);
    status = PostReceive();
    if (EFI_ERROR(status)) return status;
    Bytes padi = discovery_->Start();
    UpdateConfig();
    PPPOE_Send_Frame(std::move(padi));
    DebugPrint("Init Event Start\n");
    status =
        timer_.StartTimer(TimerPeriodic, Milliseconds(PppoeDiscovery::kTickMilliseconds), &PPPOE_DiscoveryTimer, this);
    if (EFI_ERROR(status)) {
      DebugPrint("Set Timer Error, %r\n", status);
      DebugPrint("Init create Callback event = %r\n", status);
      return status;
    }
  }
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  while (discovery_->GetState() != PppoeDiscovery::State::Session) {
    if (discovery_->Failed()) {
      DebugPrint("Discovery fail\n");
      return EFI_UNSUPPORTED;
    }
    mnp->Poll(mnp);
  }
  return EFI_SUCCESS;
}

EFI_STATUS PppoeClient::Session(EFI_IPv4_ADDRESS& localAddress, EFI_IPv4_ADDRESS& dnsServer) {
  DebugPrint("PPPOE Session Phase start\n");
  if (!discovery_ || discovery_->GetState() != PppoeDiscovery::State::Session) return EFI_NOT_READY;
  {
    ScopedTpl callback(TPL_CALLBACK);
    // IP control starts from the record's DNS servers (none, from the update flow).
    link_ = std::make_unique<PPPService>(PPPService::Config{.login = login_,
                                                            .password = password_,
                                                            .mru = config_->Mru,
                                                            .random = RandomFromClock,
                                                            .primaryDns = config_->PrimaryDns,
                                                            .secondaryDns = config_->SecondaryDns});
    Wipe(password_);
    link_->Start();
    UpdateConfig();
    SendPppOutput();
  }
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  const Deadline deadline(kSessionSeconds);
  while (true) {
    mnp->Poll(mnp);
    ScopedTpl callback(TPL_CALLBACK);
    if (link_->Up()) break;
    if (discovery_->Failed()) {
      DebugPrint("PPPOE session ended by the server\n");
      return EFI_UNSUPPORTED;
    }
    switch (link_->Failure()) {
      case PppFailure::None: break;
      case PppFailure::Pap:
      case PppFailure::Chap: return EFI_INVALID_PARAMETER;
      default: return EFI_UNSUPPORTED;
    }
    if (deadline.Passed()) {
      DebugPrint("PPP took too long\n");
      return EFI_TIMEOUT;
    }
  }
  localAddress = link_->LocalAddress();
  dnsServer = link_->PrimaryDns();
  link_->WipeCredentials();
  DebugPrint("!!PPP Connect IpConfig!!\n");
  DebugPrint("PPP address %a, DNS %a\n", AddressText(localAddress), AddressText(dnsServer));
  const EFI_STATUS status = Publish();
  if (EFI_ERROR(status)) DebugPrint("Init_MnpConfig = %r\n", status);
  return status;
}

EFI_STATUS PppoeClient::Publish() {
  BrixPppoeData* record = nullptr;
  EFI_STATUS located = gBS->LocateProtocol(&BrixPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&record));
  if (EFI_ERROR(located) && located != EFI_NOT_FOUND) {
    DebugPrint("BrixPppoeData LocateProtocol fail Status=%r\n", located);
    return located;
  }
  if (EFI_ERROR(located) || !record) {
    // Not there yet: made here, as the first session publishes it.
    record = static_cast<BrixPppoeData*>(PoolAllocZeroed(sizeof(BrixPppoeData)));
    if (!record) return EFI_OUT_OF_RESOURCES;
    EFI_HANDLE handle = gImageHandle;
    const EFI_STATUS status = InstallProtocol(handle, record);
    DebugPrint("BrixPppoeData InstallProtocolInterface Status=%r\n", status);
    if (EFI_ERROR(status)) {
      gBS->FreePool(record);
      return status;
    }
  }
  std::ranges::copy(discovery_->ClientAddress(), record->ClientAddress);
  std::ranges::copy(discovery_->ServerAddress(), record->ServerAddress);
  record->Reserved = 0;
  record->EtherType = kEtherTypePppoeSession;
  record->VersionType = 0x11;
  record->Code = 0;
  record->SessionId[0] = static_cast<uint8_t>(discovery_->SessionId() >> 8);
  record->SessionId[1] = static_cast<uint8_t>(discovery_->SessionId());
  record->PppProtocol = kPppIpv4;
  record->Active = 1;
  const auto report = [](const char* format, const uint8_t(&mac)[6]) {
    DebugPrint(format, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  };
  report("IpConfigPtr->ClientAddress = %X %X %X %X %X %X\n", record->ClientAddress);
  report("IpConfigPtr->ServerAddress = %X %X %X %X %X %X\n", record->ServerAddress);
  return EFI_SUCCESS;
}

void PppoeClient::Stop() {
  if (discovery_ || mnp_) DebugPrint("PPPOE_Stop start\n");
  if (auto* record = LocateProtocol<BrixPppoeData>()) record->Active = 0;
  auto* mnp = mnp_.As<EFI_MANAGED_NETWORK_PROTOCOL>();
  bool terminating = false;
  {
    ScopedTpl callback(TPL_CALLBACK);
    timer_.Close();
    // An open link says goodbye first, so that the server ends its side at once.
    if (link_ && discovery_ && discovery_->GetState() == PppoeDiscovery::State::Session) {
      terminating = link_->Terminate();
      SendPppOutput();
    }
  }
  if (terminating && mnp) {
    const Deadline deadline(kTerminateSeconds);
    while (!deadline.Passed() && link_->LcpState() == PppState::Closing) mnp->Poll(mnp);
  }
  {
    ScopedTpl callback(TPL_CALLBACK);
    // Back to discovery frames, in which the session is ended.
    if (mnp && etherType_ != kEtherTypePppoeDiscovery) {
      const EFI_STATUS status = ConfigureMnp(kEtherTypePppoeDiscovery);
      if (EFI_ERROR(status)) DebugPrint("Change Discovery Mode = %r\n", status);
    }
    DebugPrint("PPPOE Stop\n");
    if (discovery_) {
      if (auto padt = discovery_->Terminate()) PPPOE_Send_Frame(std::move(*padt));
    }
    if (link_) link_->WipeCredentials();
    ForgetConfig();
  }
  if (mnp) {
    // Let the PADT go before the queues are reset.
    for (int i = 0; i < 10; ++i) mnp->Poll(mnp);
    if (receivePosted_) mnp->Cancel(mnp, &receiveToken_);
    mnp->Configure(mnp, nullptr);
  }
  receivePosted_ = false;
  mnp_.Destroy();
  ip4_.Destroy();
  receiveEvent_.Close();
  {
    ScopedTpl callback(TPL_CALLBACK);
    link_.reset();
    discovery_.reset();
  }
  Wipe(login_);
  Wipe(password_);
  controller_ = nullptr;
}
