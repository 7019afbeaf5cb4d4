#include "update/net/ppp_link.h"

#include <mbedtls/md5.h>

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/debug.h"
#include "update/net/ipv4_address.h"

namespace {

enum LcpCode : uint8_t {
  kConfigureRequest = 1,
  kConfigureAck = 2,
  kConfigureNak = 3,
  kConfigureReject = 4,
  kTerminateRequest = 5,
  kTerminateAck = 6,
  kCodeReject = 7,
  kProtocolReject = 8,
  kEchoRequest = 9,
  kEchoReply = 10,
  kDiscardRequest = 11,
};

enum LcpOption : uint8_t {
  kMru = 1,
  kAccm = 2,
  kAuthProtocol = 3,
  kQualityProtocol = 4,
  kMagicNumber = 5,
  kProtocolCompression = 7,
  kAddressCompression = 8,
  kFcsAlternatives = 9,
};

enum IpcpOption : uint8_t { kIpAddress = 3, kPrimaryDns = 129, kSecondaryDns = 131 };

constexpr uint8_t kChapMd5 = 5;
constexpr uint16_t kMinMru = 64;
// Until the peer names its own.
constexpr uint16_t kStandardMru = 1500;
// What fits into a PPPoE session frame of a standard Ethernet frame.
constexpr uint16_t kDefaultMru = 1492;

// The most that the link takes: what it is set to, or else the default.
uint16_t LargestMru(const PPPService::Config& config) { return config.mru ? config.mru : kDefaultMru; }

// Code, identifier, and a length that counts these four bytes too.
constexpr uint16_t kPacketHeader = 4;
constexpr size_t kPacketLengthAt = 2;

// An option's length counts its type and length bytes too.
constexpr uint8_t kOptionHeader = 2;
constexpr uint8_t kU16Option = kOptionHeader + sizeof(uint16_t);
constexpr uint8_t kU32Option = kOptionHeader + sizeof(uint32_t);
// The CHAP protocol and its algorithm.
constexpr uint8_t kChapOption = kU16Option + 1;

struct Option {
  uint8_t type;
  ByteView whole;  // Type, length and value.
  ByteView value;
};

// The options of a Configure packet; nothing when one has a length below 2 or runs past the end.
std::optional<std::vector<Option>> ParseOptions(ByteView data) {
  std::vector<Option> options;
  ByteReader reader(data);
  while (!reader.AtEnd()) {
    const size_t start = reader.Position();
    const uint8_t type = reader.U8();
    const uint8_t length = reader.U8();
    if (length < kOptionHeader) return std::nullopt;
    const ByteView value = reader.Bytes(length - kOptionHeader);
    if (!reader.Ok()) return std::nullopt;
    options.push_back({type, data.subspan(start, length), value});
  }
  return options;
}

// Configure packets carry options; with malformed ones a packet is dropped whole, before it changes anything.
bool IsMalformedConfigure(uint8_t code, ByteView data) {
  if (code < kConfigureRequest || code > kConfigureReject || ParseOptions(data)) return false;
  DebugPrint("PPP Configure packet with malformed options dropped\n");
  return true;
}

uint16_t BigEndian16(ByteView bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

EFI_IPv4_ADDRESS AddressOf(ByteView value) {
  EFI_IPv4_ADDRESS address;
  std::ranges::copy(value.first(std::size(address.Addr)), address.Addr);
  return address;
}

bool IsDown(PppState state) {
  return state == PppState::Starting || state == PppState::Closed || state == PppState::Stopped ||
         state == PppState::Stopping;
}

}  // namespace

std::array<uint8_t, 16> Md5(ByteView input) {
  std::array<uint8_t, 16> digest{};
  mbedtls_md5_ret(input.data(), input.size(), digest.data());
  return digest;
}

PPPService::PPPService(Config config)
    : config_(std::move(config)),
      mru_(LargestMru(config_)),
      primaryDns_(config_.primaryDns),
      secondaryDns_(config_.secondaryDns) {
  DebugPrint("PPP Environment Init\n");
  magic_ = NewMagic();
}

uint16_t PPPService::CurrentProtocol() const {
  if (authenticated_) return kPppIpcp;
  if (!lcpWasOpened_) return kPppLcp;
  return authKind_ == PppAuthKind::Chap ? kPppChap : kPppPap;
}

PPPService::~PPPService() { WipeCredentials(); }

void PPPService::WipeCredentials() {
  Wipe(config_.password);
  Wipe(config_.login);
}

uint32_t PPPService::NewMagic() {
  // A magic number of 0 means none, which would leave loops undetected.
  uint32_t magic = config_.random ? config_.random() : 0;
  if (magic == 0 || magic == magic_) magic = magic_ * 2654435761u + 0x9E3779B9u;
  return magic ? magic : 1;
}

void PPPService::Fail(PppFailure failure) {
  if (failure_ != PppFailure::None) return;
  failure_ = failure;
  DebugPrint(failure == PppFailure::Lcp    ? "LCP_FAIL\n"
             : failure == PppFailure::Pap  ? "PAP_FAIL\n"
             : failure == PppFailure::Chap ? "CHAP_FAIL\n"
                                           : "IPCP_FAIL\n");
}

void PPPService::Send(uint16_t protocol, uint8_t code, uint8_t identifier, ByteView data) {
  // Nothing bigger than the peer takes.
  const size_t room = std::max<size_t>(peerMru_, kMinMru) - 4;
  data = data.first(std::min(data.size(), room));
  ByteWriter packet;
  packet.U8(code).U8(identifier).BigEndianU16(static_cast<uint16_t>(data.size() + 4)).Bytes(data);
  output_.push_back({protocol, packet.Take()});
}

void PPPService::SendCodeReject(const Received& packet) {
  DebugPrint("PPP Code-Reject of code %d\n", packet.code);
  Send(packet.protocol, kCodeReject, packet.ReceiveIdentifier, packet.packet);
}

void PPPService::SendTerminateAck(const Received& packet) {
  Send(packet.protocol, kTerminateAck, packet.ReceiveIdentifier, packet.data);
}

void PPPService::Start() {
  DebugPrint("!!PPP LCP Configure Request!!\n");
  DebugPrint("Check PPP Output\n");
  lcpRequests_ = 0;
  SetLcpState(PppState::ReqSent);
  LCP_Send();
}

bool PPPService::Terminate() {
  if (LCPCurrentState < PppState::ReqSent) return false;
  DebugPrint("PPP LCP Send Terminate Req\n");
  terminating_ = true;
  Send(kPppLcp, kTerminateRequest, ++PppIdentifier, {});
  SetLcpState(PppState::Closing);
  return true;
}

void PPPService::PPP_Dispatch(ByteView payload) {
  if (payload.empty()) return;
  // A compressed protocol field is odd in its only byte: IPv4 at most, which another driver carries.
  if (payload[0] & 1) return;
  if (payload.size() < sizeof(uint16_t)) return;
  const uint16_t protocol = BigEndian16(payload);
  if (protocol == kPppIpv4) return;
  const ByteView body = payload.subspan(sizeof protocol);
  if (protocol != kPppLcp && protocol != kPppPap && protocol != kPppChap && protocol != kPppIpcp) {
    if (LCPCurrentState != PppState::Opened) return;
    DebugPrint("PPP Protocol-Reject of %x\n", protocol);
    ByteWriter data;
    data.BigEndianU16(protocol).Bytes(body);
    Send(kPppLcp, kProtocolReject, ++PppIdentifier, data.View());
    return;
  }
  if (body.size() < kPacketHeader) return;
  const uint16_t length = BigEndian16(body.subspan(kPacketLengthAt));
  if (length < kPacketHeader || length > body.size()) {
    DebugPrint("PPP packet of length %d in %d bytes dropped\n", length, body.size());
    return;
  }
  const Received packet{.protocol = protocol,
                        .code = body[0],
                        .ReceiveIdentifier = body[1],
                        .packet = body.first(length),
                        .data = body.subspan(kPacketHeader, length - kPacketHeader)};
  switch (protocol) {
    case kPppLcp: return PPP_LCP_Interpret(packet);
    case kPppPap: return PPP_PAP_Interpret(packet);
    case kPppChap: return PPP_CHAP_Interpret(packet);
    default: return PPP_NCP_IP_Interpret(packet);
  }
}

void PPPService::Tick() {
  if (failure_ != PppFailure::None) return;
  if (LCPCurrentState == PppState::ReqSent || LCPCurrentState == PppState::AckRcvd ||
      LCPCurrentState == PppState::AckSent) {
    if (++lcpTicks_ >= kRestartTicks) {
      if (lcpRequests_ >= kMaxRequests) {
        SetLcpState(PppState::Stopped);
        return;
      }
      if (LCPCurrentState == PppState::AckRcvd) SetLcpState(PppState::ReqSent);
      LCP_Send();
    }
  }
  if (papState_ == 1 && ++papTicks_ >= kRestartTicks) {
    if (papRequests_ >= kMaxRequests) {
      papState_ = 3;
      return Fail(PppFailure::Pap);
    }
    PAP_Send_Authenticate_Req();
  }
  if (IPCPCurrentState == PppState::ReqSent || IPCPCurrentState == PppState::AckRcvd ||
      IPCPCurrentState == PppState::AckSent) {
    if (++ipcpTicks_ >= kRestartTicks) {
      if (ipcpRequests_ >= kMaxRequests) {
        SetIpcpState(PppState::Stopped);
        return;
      }
      if (IPCPCurrentState == PppState::AckRcvd) SetIpcpState(PppState::ReqSent);
      NCP_IP_Send_Config_Req();
    }
  }
}

// LCP

void PPPService::SetLcpState(PppState state) {
  if (LCPCurrentState == state) return;
  LCPCurrentState = state;
  DebugPrint("LCPCurrentState = %x\n", static_cast<int>(state));
  if (state == PppState::Opened) LcpOpened();
  if (IsDown(state) && !terminating_) Fail(PppFailure::Lcp);
}

void PPPService::LCP_Send() {
  DebugPrint("PPP LCP Configure Request\n");
  ByteWriter options;
  if (wantMru_) options.U8(kMru).U8(kU16Option).BigEndianU16(mru_);
  if (magic_ != 0) options.U8(kMagicNumber).U8(kU32Option).BigEndianU32(magic_);
  lcpRequestId_ = ++PppIdentifier;
  lcpTicks_ = 0;
  ++lcpRequests_;
  Send(kPppLcp, kConfigureRequest, lcpRequestId_, options.View());
}

bool PPPService::CheckLcpRequest(const Received& packet) {
  DebugPrint("LCP_Configure_Req_Check\n");
  const auto options = ParseOptions(packet.data);
  if (!options) return false;
  ByteWriter nak, reject;
  PppAuthKind kind = PppAuthKind::None;
  uint16_t peerMru = kStandardMru;
  for (const Option& option : *options) {
    switch (option.type) {
      case kMru:
        if (option.value.size() != sizeof(uint16_t)) {
          reject.Bytes(option.whole);
          break;
        }
        peerMru = BigEndian16(option.value);
        break;
      case kAccm:
      case kProtocolCompression:
      case kAddressCompression:
      case kFcsAlternatives: break;
      case kAuthProtocol: {
        const uint16_t protocol = option.value.size() >= sizeof(uint16_t) ? BigEndian16(option.value) : 0;
        if (protocol == kPppPap && option.value.size() == sizeof(uint16_t)) {
          DebugPrint("PPP_PAP_PROTOCOL\n");
          kind = PppAuthKind::Pap;
        } else if (protocol == kPppChap && option.value.size() == kChapOption - kOptionHeader &&
                   option.value.back() == kChapMd5) {
          DebugPrint("PPP_CHAP_PROTOCOL\n");
          kind = PppAuthKind::Chap;
        } else if (protocol == kPppChap) {
          // CHAP, but with an algorithm that we cannot answer: offer MD5.
          nak.U8(kAuthProtocol).U8(kChapOption).BigEndianU16(kPppChap).U8(kChapMd5);
        } else {
          nak.U8(kAuthProtocol).U8(kU16Option).BigEndianU16(kPppPap);
        }
        break;
      }
      case kMagicNumber:
        if (option.value.size() != sizeof(uint32_t)) {
          reject.Bytes(option.whole);
          break;
        }
        if (ReadAt<uint32_t>(option.value).value() == __builtin_bswap32(magic_)) {
          // Our own number: perhaps a looped-back line. Suggest another one.
          nak.U8(kMagicNumber).U8(kU32Option).BigEndianU32(NewMagic());
        }
        break;
      default: reject.Bytes(option.whole); break;
    }
  }
  if (nak.Size() != 0) {
    Send(kPppLcp, kConfigureNak, packet.ReceiveIdentifier, nak.View());
    return false;
  }
  if (reject.Size() != 0) {
    Send(kPppLcp, kConfigureReject, packet.ReceiveIdentifier, reject.View());
    return false;
  }
  peerMru_ = std::max(peerMru, kMinMru);
  authKind_ = kind;
  Send(kPppLcp, kConfigureAck, packet.ReceiveIdentifier, packet.data);
  return true;
}

void PPPService::AdoptLcpNak(const Received& packet) {
  const auto options = ParseOptions(packet.data).value_or(std::vector<Option>{});
  for (const Option& option : options) {
    if (option.type == kMru && option.value.size() == sizeof(uint16_t)) {
      const uint16_t mru = BigEndian16(option.value);
      if (mru >= kMinMru && mru <= LargestMru(config_)) mru_ = mru;
    } else if (option.type == kMagicNumber && option.value.size() == sizeof magic_) {
      magic_ = NewMagic();
    }
  }
}

void PPPService::DropRejectedLcpOptions(const Received& packet) {
  const auto options = ParseOptions(packet.data).value_or(std::vector<Option>{});
  for (const Option& option : options) {
    if (option.type == kMru) wantMru_ = false;
    if (option.type == kMagicNumber) magic_ = 0;
  }
}

void PPPService::LcpOpened() {
  DebugPrint("Set LCPCurrentState to OPEND\n");
  if (lcpWasOpened_) return;
  lcpWasOpened_ = true;
  switch (authKind_) {
    case PppAuthKind::Pap:
      DebugPrint("!!PPP PAP Configure Request!!\n");
      DebugPrint("Check PPP Output\n");
      papRequests_ = 0;
      PAP_Send_Authenticate_Req();
      break;
    case PppAuthKind::Chap: DebugPrint("!!PPP CHAP Configure Request!!\n"); break;
    case PppAuthKind::None: Authenticated(); break;
  }
}

void PPPService::PPP_LCP_Interpret(const Received& packet) {
  const PppState state = LCPCurrentState;
  DebugPrint("LCPCurrentState = %x\n", static_cast<int>(state));
  DebugPrint("PPP_LCP_Interpret\n");
  if (state < PppState::Closing || IsMalformedConfigure(packet.code, packet.data)) return;
  switch (state) {
    case PppState::Closing: DebugPrint("LCP Closing State\n"); break;
    case PppState::Stopping: DebugPrint("LCP Stopping State\n"); break;
    case PppState::ReqSent: DebugPrint("LCP Req Sent State\n"); break;
    case PppState::AckRcvd: DebugPrint("LCP Ack Rcvd State\n"); break;
    case PppState::AckSent: DebugPrint("LCP Ack Sent State\n"); break;
    default:
      DebugPrint("LCP Open State\n");
      DebugPrint("received LCP code is %d\n", packet.code);
      break;
  }
  const bool closing = state == PppState::Closing || state == PppState::Stopping;
  const bool answersOurRequest = packet.ReceiveIdentifier == lcpRequestId_;
  switch (packet.code) {
    case kConfigureRequest:
      if (closing) return;
      if (state == PppState::Opened) {
        LCP_Send();
        return SetLcpState(CheckLcpRequest(packet) ? PppState::AckSent : PppState::ReqSent);
      }
      if (CheckLcpRequest(packet)) {
        if (state != PppState::AckSent) SetLcpState(state == PppState::AckRcvd ? PppState::Opened : PppState::AckSent);
      } else if (state == PppState::AckSent) {
        SetLcpState(PppState::ReqSent);
      }
      return;
    case kConfigureAck:
      if (closing || !answersOurRequest) return;
      if (state == PppState::ReqSent) return SetLcpState(PppState::AckRcvd);
      if (state == PppState::AckSent) return SetLcpState(PppState::Opened);
      LCP_Send();
      return SetLcpState(PppState::ReqSent);
    case kConfigureNak:
    case kConfigureReject:
      if (closing || !answersOurRequest) return;
      if (packet.code == kConfigureNak)
        AdoptLcpNak(packet);
      else
        DropRejectedLcpOptions(packet);
      LCP_Send();
      if (state == PppState::AckRcvd || state == PppState::Opened) SetLcpState(PppState::ReqSent);
      return;
    case kTerminateRequest:
      if (state == PppState::Opened) SetLcpState(PppState::Stopping);
      SendTerminateAck(packet);
      if (state == PppState::Stopping) SetLcpState(PppState::Starting);
      if (state == PppState::AckRcvd || state == PppState::AckSent) SetLcpState(PppState::ReqSent);
      return;
    case kTerminateAck:
      if (state == PppState::Closing) return SetLcpState(PppState::Closed);
      if (state == PppState::Stopping) return SetLcpState(PppState::Stopped);
      if (state == PppState::AckRcvd) return SetLcpState(PppState::ReqSent);
      if (state == PppState::Opened) {
        LCP_Send();
        SetLcpState(PppState::ReqSent);
      }
      return;
    case kCodeReject:
      if (state == PppState::Closing) return SetLcpState(PppState::Closed);
      if (state == PppState::Opened) {
        Send(kPppLcp, kTerminateRequest, ++PppIdentifier, {});
        return SetLcpState(PppState::Stopping);
      }
      return SetLcpState(PppState::Stopped);
    case kEchoRequest: {
      if (closing || packet.data.size() < sizeof magic_) return;
      // The reply carries the magic number that we negotiated, then the request's own data.
      ByteWriter reply;
      reply.BigEndianU32(magic_).Bytes(packet.data.subspan(sizeof magic_));
      Send(kPppLcp, kEchoReply, packet.ReceiveIdentifier, reply.View());
      return;
    }
    case kEchoReply:
      if (state != PppState::Opened) SendCodeReject(packet);
      return;
    case kDiscardRequest: return;
    default:  // Protocol-Reject and codes that LCP does not have.
      return SendCodeReject(packet);
  }
}

// Authentication

void PPPService::PAP_Send_Authenticate_Req() {
  DebugPrint("PAP Send Authentication\n");
  const size_t nameLength = std::min<size_t>(config_.login.size(), 255);
  const size_t passwordLength = std::min<size_t>(config_.password.size(), 255);
  Bytes data;
  data.reserve(2 + nameLength + passwordLength);
  data.push_back(static_cast<uint8_t>(nameLength));
  Append(data, ViewBytes(config_.login.data(), nameLength));
  data.push_back(static_cast<uint8_t>(passwordLength));
  Append(data, ViewBytes(config_.password.data(), passwordLength));
  papRequestId_ = ++PppIdentifier;
  papState_ = 1;
  papTicks_ = 0;
  ++papRequests_;
  Send(kPppPap, 1, papRequestId_, data);
  WipeMemory(data.data(), data.size());
}

void PPPService::PPP_PAP_Interpret(const Received& packet) {
  DebugPrint("PPP_PAP_Interpret\n");
  if (papState_ != 1 || packet.ReceiveIdentifier != papRequestId_) return;
  if (packet.code == 2) {
    DebugPrint("Authentication Success\n");
    papState_ = 0;
    Authenticated();
    DebugPrint("IPCP CurrentState set to REQ_SENT\n");
  } else if (packet.code == 3) {
    papState_ = 3;
    Fail(PppFailure::Pap);
  }
}

void PPPService::PPP_CHAP_Interpret(const Received& packet) {
  DebugPrint("PPP_CHAP_Interpret\n");
  if (LCPCurrentState != PppState::Opened || authKind_ != PppAuthKind::Chap) return;
  switch (packet.code) {
    case 1: {
      ByteReader reader(packet.data);
      const uint8_t size = reader.U8();
      const ByteView challenge = reader.Bytes(size);
      if (!reader.Ok() || size == 0) {
        DebugPrint("CHAP Challenge malformed, dropped\n");
        return;
      }
      Bytes input;
      input.push_back(packet.ReceiveIdentifier);
      Append(input, ElementBytes(config_.password));
      Append(input, challenge);
      const auto digest = Md5(input);
      WipeMemory(input.data(), input.size());
      Bytes response;
      response.push_back(static_cast<uint8_t>(digest.size()));
      Append(response, digest);
      Append(response, ElementBytes(config_.login));
      Send(kPppChap, 2, packet.ReceiveIdentifier, response);
      return;
    }
    case 3: DebugPrint("CHAP Success\n"); return Authenticated();
    case 4: return Fail(PppFailure::Chap);
    default: return;
  }
}

void PPPService::Authenticated() {
  // A repeated Success (or a later challenge's) must not restart IPCP.
  if (authenticated_) return;
  authenticated_ = true;
  DebugPrint("!!PPP IPCP Configure Request!!\n");
  ipcpTicks_ = 0;
  ipcpRequests_ = 0;
  SetIpcpState(PppState::ReqSent);
}

// IPCP

void PPPService::SetIpcpState(PppState state) {
  if (IPCPCurrentState == state) return;
  IPCPCurrentState = state;
  DebugPrint("IPCP Current State = %d\n", static_cast<int>(state));
  if (IsDown(state)) Fail(PppFailure::Ipcp);
}

void PPPService::StopIpcpAndLcp(PppState state) {
  // IPCP first, so that the failure is counted as its own.
  SetIpcpState(state);
  SetLcpState(state);
}

void PPPService::NCP_IP_Send_Config_Req() {
  DebugPrint("NCP_IP_Send_Config_Req\n");
  ByteWriter options;
  options.U8(kIpAddress).U8(kU32Option).Write(localAddress_);
  if (wantPrimaryDns_) options.U8(kPrimaryDns).U8(kU32Option).Write(primaryDns_);
  if (wantSecondaryDns_) options.U8(kSecondaryDns).U8(kU32Option).Write(secondaryDns_);
  ipcpRequestId_ = ++PppIdentifier;
  ipcpRequestSent_ = true;
  ipcpTicks_ = 0;
  ++ipcpRequests_;
  Send(kPppIpcp, kConfigureRequest, ipcpRequestId_, options.View());
}

bool PPPService::CheckIpcpRequest(const Received& packet) {
  DebugPrint("NCP_Configure_Req_Check\n");
  const auto options = ParseOptions(packet.data);
  if (!options) return false;
  ByteWriter reject;
  for (const Option& option : *options) {
    const bool address = option.value.size() == sizeof(EFI_IPv4_ADDRESS);
    if (address && (option.type == kIpAddress || option.type == kPrimaryDns || option.type == kSecondaryDns)) {
      const char* format = option.type == kIpAddress    ? "PPPoE NCP_IP_ADDRESS IP = %d.%d.%d.%d\n"
                           : option.type == kPrimaryDns ? "PPPoE NCP_PRIMARY_DNS_ADDRESS IP = %d.%d.%d.%d\n"
                                                        : "PPPoE NCP_SECONDARY_DNS_ADDRESS IP = %d.%d.%d.%d\n";
      DebugPrint(format, option.value[0], option.value[1], option.value[2], option.value[3]);
    }
    if (option.type == kIpAddress && address) {
      // The server's own address: proposed back in our next request, which the server then corrects.
      if (!IsZeroAddress(AddressOf(option.value))) localAddress_ = AddressOf(option.value);
    } else if ((option.type == kPrimaryDns || option.type == kSecondaryDns) && address &&
               !IsZeroAddress(AddressOf(option.value))) {
      (option.type == kPrimaryDns ? primaryDns_ : secondaryDns_) = AddressOf(option.value);
    } else {
      reject.Bytes(option.whole);
    }
  }
  if (reject.Size() != 0) {
    Send(kPppIpcp, kConfigureReject, packet.ReceiveIdentifier, reject.View());
    return false;
  }
  Send(kPppIpcp, kConfigureAck, packet.ReceiveIdentifier, packet.data);
  return true;
}

bool PPPService::AdoptIpcpNak(const Received& packet) {
  const auto options = ParseOptions(packet.data).value_or(std::vector<Option>{});
  ByteWriter reject;
  for (const Option& option : options) {
    const bool address = option.value.size() == sizeof(EFI_IPv4_ADDRESS);
    if (option.type == kIpAddress && address) {
      localAddress_ = AddressOf(option.value);
    } else if (option.type == kPrimaryDns && address) {
      primaryDns_ = AddressOf(option.value);
    } else if (option.type == kSecondaryDns && address) {
      secondaryDns_ = AddressOf(option.value);
    } else {
      reject.Bytes(option.whole);
    }
  }
  if (reject.Size() == 0) return true;
  Send(kPppIpcp, kConfigureReject, packet.ReceiveIdentifier, reject.View());
  return false;
}

bool PPPService::DropRejectedIpcpOptions(const Received& packet) {
  DebugPrint("NCP_IP_Configure_Reject_Check\n");
  DebugPrint("(LCP_PACKET *)PacketBuffer)->Identifier = %x\n", packet.ReceiveIdentifier);
  DebugPrint("LCPService->ReceiveIdentifier = %x\n", packet.ReceiveIdentifier);
  const size_t all = packet.data.size();
  DebugPrint("[NCP_IP_Configure_Reject_Check] ALLTypeLength = %x\n", all);
  const auto options = ParseOptions(packet.data).value_or(std::vector<Option>{});
  bool addressKept = true;
  size_t index = 0;
  for (const Option& option : options) {
    switch (option.type) {
      case kIpAddress:
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_IP_ADDRESS, Index = %x, ALLTypeLength = %x\n", index, all);
        addressKept = false;
        break;
      case kPrimaryDns:
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_PRIMARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n", index,
                   all);
        wantPrimaryDns_ = false;
        break;
      case kSecondaryDns:
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_SECONDARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n", index,
                   all);
        wantSecondaryDns_ = false;
        break;
      default: {
        uint8_t ip[4] = {};
        std::copy_n(option.value.begin(), std::min<size_t>(option.value.size(), 4), ip);
        DebugPrint("*(PacketBuffer + Index) = %x\n", option.type);
        DebugPrint(
            "[NCP_IP_Configure_Reject_Check] default, IP = %d.%d.%d.%d, Index = %x, NCPData->Length = %x, "
            "ALLTypeLength = %x\n",
            ip[0], ip[1], ip[2], ip[3], index, option.whole.size(), all);
        break;
      }
    }
    index += option.whole.size();
  }
  DebugPrint("[NCP_IP_Configure_Reject_Check] Status = %x\n", addressKept ? EFI_SUCCESS : EFI_UNSUPPORTED);
  return addressKept;
}

void PPPService::PPP_NCP_IP_Interpret(const Received& packet) {
  DebugPrint("PPP NCP IP Interpret\n");
  const PppState state = IPCPCurrentState;
  if (state < PppState::Stopping || LCPCurrentState != PppState::Opened) return;
  if (IsMalformedConfigure(packet.code, packet.data)) return;
  const bool stopping = state == PppState::Stopping;
  const bool answersOurRequest = ipcpRequestSent_ && packet.ReceiveIdentifier == ipcpRequestId_;
  const bool ackSent = state == PppState::AckSent;
  if (state == PppState::ReqSent) DebugPrint("NCP_IP_Req_Sent_State\n");
  if (ackSent) {
    DebugPrint("NCP_IP_Ack_Sent_State\n");
    DebugPrint("NCP_IP_Ack_Sent_State before switch\n");
  }
  // What the Ack-Sent handler reports around each step, with the step's result.
  const auto before = [&](const char* text) {
    if (ackSent) DebugPrint(text);
  };
  const auto after = [&](const char* text, bool succeeded) {
    if (ackSent) DebugPrint(text, succeeded ? EFI_SUCCESS : EFI_UNSUPPORTED);
  };
  switch (packet.code) {
    case kConfigureRequest: {
      if (stopping) return;
      if (state == PppState::Opened) NCP_IP_Send_Config_Req();
      before("PPP_LCP_Configure_Request before NCP_Configure_Req_Check\n");
      const bool acked = CheckIpcpRequest(packet);
      after("PPP_LCP_Configure_Request Status = %x\n", acked);
      if (state == PppState::ReqSent && acked) {
        SetIpcpState(PppState::AckSent);
        // We propose our own configuration once the server has proposed its own.
        if (!ipcpRequestSent_) NCP_IP_Send_Config_Req();
      } else if (state == PppState::AckRcvd && acked) {
        SetIpcpState(PppState::Opened);
      } else if ((state == PppState::AckSent || state == PppState::Opened) && !acked) {
        SetIpcpState(PppState::ReqSent);
      } else if (state == PppState::Opened) {
        SetIpcpState(PppState::AckSent);
      }
      return;
    }
    case kConfigureAck:
      if (stopping || !answersOurRequest) return;
      if (state == PppState::ReqSent) return SetIpcpState(PppState::AckRcvd);
      if (state == PppState::AckSent) {
        DebugPrint("IPCP Current State = OPENED\n");
        return SetIpcpState(PppState::Opened);
      }
      NCP_IP_Send_Config_Req();
      return SetIpcpState(PppState::ReqSent);
    case kConfigureNak: {
      if (stopping || !answersOurRequest) return;
      // After a Nak with options that we rejected, the restart timer repeats the request, except in Opened.
      before("PPP_LCP_Configure_Request before NCP_Configure_Nak_Check\n");
      const bool adopted = AdoptIpcpNak(packet);
      after("NCP_Configure_Nak_Check Status = %x\n", adopted);
      if (!adopted && state != PppState::Opened) return;
      NCP_IP_Send_Config_Req();
      if (state == PppState::AckRcvd || state == PppState::Opened) SetIpcpState(PppState::ReqSent);
      return;
    }
    case kConfigureReject: {
      if (!answersOurRequest) return;
      before("PPP_LCP_Configure_Request before NCP_IP_Configure_Reject_Check\n");
      const bool addressKept = DropRejectedIpcpOptions(packet);
      after("NCP_IP_Configure_Reject_Check Status = %x\n", addressKept);
      if (stopping) {
        if (addressKept) StopIpcpAndLcp(PppState::Stopped);
        return;
      }
      if (!addressKept) {
        // Without an address there is nothing to configure: an open IPCP says goodbye, else both layers stop.
        if (state != PppState::Opened) return StopIpcpAndLcp(PppState::Stopped);
        Send(kPppIpcp, kTerminateRequest, ++PppIdentifier, {});
        return SetIpcpState(PppState::Stopping);
      }
      NCP_IP_Send_Config_Req();
      if (state == PppState::AckRcvd || state == PppState::Opened) SetIpcpState(PppState::ReqSent);
      return;
    }
    case kTerminateRequest:
      if (state == PppState::Opened) SetIpcpState(PppState::Stopping);
      before("PPP_LCP_Configure_Request before LCP_Send_Terminate_Ack\n");
      SendTerminateAck(packet);
      after("LCP_Send_Terminate_Ack Status = %x\n", true);
      if (state == PppState::Stopping) StopIpcpAndLcp(PppState::Starting);
      if (state == PppState::AckRcvd || state == PppState::AckSent) SetIpcpState(PppState::ReqSent);
      return;
    case kTerminateAck:
      before("PPP_LCP_Configure_Request PPP_LCP_Terminate_Ack\n");
      if (state == PppState::Stopping) return StopIpcpAndLcp(PppState::Stopped);
      if (state == PppState::AckRcvd) return SetIpcpState(PppState::ReqSent);
      if (state == PppState::Opened) {
        NCP_IP_Send_Config_Req();
        SetIpcpState(PppState::ReqSent);
      }
      return;
    case kEchoReply:
      if (stopping) return;
      before("PPP_LCP_Configure_Request before LCP_Send_Code_Reject\n");
      return SendCodeReject(packet);
    default: before("PPP_LCP_Configure_Request before LCP_Send_Code_Reject\n"); return SendCodeReject(packet);
  }
}
