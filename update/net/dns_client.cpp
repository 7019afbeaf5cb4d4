#include "update/net/dns_client.h"

#include "update/net/dns_message.h"

namespace {

const ChildTexts kUdpChildTexts = {
    .locate = "Locate Udp4 Binding Protocol\n",
    .locateFailed = "Locate Udp4 Binding Protocol Fail\n",
    .create = "Create Udp Instance\n",
    .createFailed = "Create Udp Instance Fail\n",
    .created = "Udp4pack->UdpInstanceHandle=%x\n",
    .open = "Open Udp Protocol\n",
    .openFailed = "Open Udp Protocol Fail Status = %r\n",
    .close = "Debug: Close UDP4 Protocol\n",
    .closeFailed = "gBS->CloseProtocol(Udp4) = %r\n",
    .destroy = "Debug: Destroy child\n",
    .destroyFailed = "UdpSb->DestroyChild() = %r\n",
    .destroyed = "Debug: Destroy child success\n",
};

}  // namespace

DnsClient::DnsClient() : child_(kUdpChildTexts) {}

EFI_STATUS DnsClient::Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* ipConfig,
                              const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask,
                              const EFI_IPv4_ADDRESS& server) {
  if (!controller) return EFI_ABORTED;
  DebugPrint("DNS Connect start\n");
  DebugPrint("DeviceHandle=%x\n", reinterpret_cast<uintptr_t>(controller));
  DebugPrint("Open UDP4 Protocol\n");
  EFI_STATUS status = child_.Create(controller, EFI_UDP4_SERVICE_BINDING_GUID, EFI_UDP4_PROTOCOL::kGuid);
  if (EFI_ERROR(status)) {
    DebugPrint("Open Udp4 Protocol Fail\n");
    return status;
  }
  // Each transfer makes its own events and buffers, so the instance needs nothing more here.
  DebugPrint("Initialize UDP4 Instance Data\n");
  auto* udp = child_.As<EFI_UDP4_PROTOCOL>();
  DebugPrint("Configure UDP4 Instance\n");
  EFI_UDP4_CONFIG_DATA config{.AcceptBroadcast = true,
                              .AllowDuplicatePort = true,
                              .TimeToLive = 64,
                              .StationAddress = station,
                              .SubnetMask = mask,
                              .RemoteAddress = server,
                              .RemotePort = kDnsPort};
  DebugPrint("SubnetMask = %d.%d.%d.%d \n", mask.Addr[0], mask.Addr[1], mask.Addr[2], mask.Addr[3]);
  status = udp->Configure(udp, &config);
  if (EFI_ERROR(status)) {
    DebugPrint("UDP Configure Fail\n");
    DebugPrint("Configure UDP4 Instance Fail\n");
    Close();
    return status;
  }
  if (ipConfig) {
    DebugPrint("DNS Route\n");
    status = AddRoutes(udp, *ipConfig, "Udp Add Route Fail, Status = %r\n");
    if (EFI_ERROR(status)) {
      DebugPrint("DNS add route table fail\n");
      Close();
      return status;
    }
  }
  EFI_UDP4_CONFIG_DATA chosen{};
  status = udp->GetModeData(udp, &chosen, nullptr, nullptr, nullptr);
  if (EFI_ERROR(status)) {
    Close();
    return status;
  }
  server_ = server;
  session_ = {.SourceAddress = station,
              .SourcePort = chosen.StationPort,
              .DestinationAddress = server,
              .DestinationPort = kDnsPort};
  DebugPrint("DNSptr->Udp4CfgData->StationPort=%d\n", chosen.StationPort);
  return EFI_SUCCESS;
}

void DnsClient::Close() {
  if (auto* udp = child_.As<EFI_UDP4_PROTOCOL>()) udp->Configure(udp, nullptr);
  child_.Destroy();
}

EFI_STATUS DnsClient::Transmit(const Bytes& query) {
  auto* udp = child_.As<EFI_UDP4_PROTOCOL>();
  FlagEvent sent;
  EFI_STATUS status = sent.Create();
  if (EFI_ERROR(status)) {
    DebugPrint("CreateEvent TransmitCallback error, Status = %r\n", status);
    return status;
  }
  EFI_UDP4_TRANSMIT_DATA data{
      .UdpSessionData = &session_,
      .DataLength = static_cast<uint32_t>(query.size()),
      .FragmentCount = 1,
      .FragmentTable = {{static_cast<uint32_t>(query.size()), const_cast<uint8_t*>(query.data())}}};
  EFI_UDP4_COMPLETION_TOKEN token{.Event = sent.Get(), .Status = EFI_NOT_READY};
  token.Packet.TxData = &data;
  DebugPrint("Udp4Pack->TxData.DataLength = %d\n", data.DataLength);
  status = udp->Transmit(udp, &token);
  if (EFI_ERROR(status)) return status;
  const Deadline deadline(kAnswerSeconds);
  if (EFI_ERROR(deadline.Started())) DebugPrint("Create Time Event fail = %r\n", deadline.Started());
  while (!sent.Raised()) {
    if (deadline.Passed()) {
      udp->Cancel(udp, &token);
      return EFI_TIMEOUT;
    }
    udp->Poll(udp);
  }
  // Once, when the wait ends: a line for every poll would drown the rest.
  DebugPrint("Udp4Pack->TransmitToken.Status = %r\n", token.Status);
  DebugPrint("Udp4Pack->TxFlag set\n");
  return token.Status;
}

EFI_STATUS DnsClient::ReceiveAnswer(Bytes& answer, const Deadline& deadline) {
  auto* udp = child_.As<EFI_UDP4_PROTOCOL>();
  while (true) {
    FlagEvent received;
    EFI_STATUS status = received.Create();
    if (EFI_ERROR(status)) {
      DebugPrint("CreateEvent ReceiveCallback error, Status = %r\n", status);
      return status;
    }
    EFI_UDP4_COMPLETION_TOKEN token{.Event = received.Get(), .Status = EFI_NOT_READY};
    DebugPrint("UDPReceive()\n");
    status = udp->Receive(udp, &token);
    if (EFI_ERROR(status)) {
      DebugPrint("DNSReceive failed: %r\n", status);
      return status;
    }
    while (!received.Raised()) {
      if (deadline.Passed()) {
        // The token lives on this stack: it must not stay posted.
        udp->Cancel(udp, &token);
        return EFI_TIMEOUT;
      }
      udp->Poll(udp);
    }
    DebugPrint("Udp4pack->ReceiveToken.Status = %r\n", token.Status);
    DebugPrint("UDP DEBUG: Rx Flag is set\n");
    if (EFI_ERROR(token.Status)) {
      DebugPrint("Fail x\n");
      return token.Status;
    }
    EFI_UDP4_RECEIVE_DATA* data = token.Packet.RxData;
    if (!data) return EFI_DEVICE_ERROR;
    const bool fromServer =
        SameAddress(data->UdpSession.SourceAddress, server_) && data->UdpSession.SourcePort == kDnsPort;
    answer.clear();
    for (uint32_t i = 0; i < data->FragmentCount; ++i) {
      const EFI_UDP4_FRAGMENT_DATA& fragment = data->FragmentTable[i];
      Append(answer, ViewBytes(fragment.FragmentBuffer, fragment.FragmentLength));
    }
    gBS->SignalEvent(data->RecycleSignal);
    DebugPrint("RxData size = %d\n", answer.size());
    if (fromServer) return EFI_SUCCESS;
    DebugPrint("DNS datagram from another sender ignored\n");
  }
}

EFI_STATUS DnsClient::DNS_GetIPbyName(std::string_view host, EFI_IPv4_ADDRESS& address) {
  if (!child_) return EFI_NOT_STARTED;
  EFI_TIME time{};
  gRT->GetTime(&time, nullptr);
  const uint16_t id = static_cast<uint16_t>(TimeBasedRandom(time));
  DebugPrint("DNS_GetIPbyName TransactionID = %X\n", id);
  const auto query = BuildDnsQuery(host, id);
  if (!query) {
    DebugPrint("DNS: host name %a cannot be asked for\n", host);
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS status = Transmit(*query);
  if (EFI_ERROR(status)) {
    DebugPrint("DNSTransmit Fail\n");
    return status;
  }
  DebugPrint("DNS Receive\n");
  const Deadline deadline(kAnswerSeconds);
  if (EFI_ERROR(deadline.Started())) DebugPrint("Create Time Event fail = %r\n", deadline.Started());
  Bytes answer;
  status = ReceiveAnswer(answer, deadline);
  if (EFI_ERROR(status)) {
    DebugPrint("DNS Receive Fail: %r\n", status);
    return status;
  }
  const auto resolved = CheckDnsResponse(*query, answer);
  if (!resolved) return EFI_NOT_FOUND;
  address = *resolved;
  return EFI_SUCCESS;
}
