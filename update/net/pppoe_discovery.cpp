#include "update/net/pppoe_discovery.h"

#include "platform/base/byte_writer.h"
#include "platform/base/debug.h"

namespace {

constexpr MacAddress kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool IsErrorTag(uint16_t type) {
  return type == static_cast<uint16_t>(PppoeTagType::ServiceNameError) ||
         type == static_cast<uint16_t>(PppoeTagType::AcSystemError) ||
         type == static_cast<uint16_t>(PppoeTagType::GenericError);
}

void AddTag(ByteWriter& payload, PppoeTagType type, ByteView value) {
  payload.BigEndianU16(static_cast<uint16_t>(type)).BigEndianU16(static_cast<uint16_t>(value.size())).Bytes(value);
}

const char16_t* ErrorTagName(uint16_t type) {
  switch (static_cast<PppoeTagType>(type)) {
    case PppoeTagType::ServiceNameError: return u"Service-Name-Error";
    case PppoeTagType::AcSystemError: return u"AC-System-Error";
    default: return u"Generic-Error";
  }
}

bool SameBytes(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

std::u16string TextOf(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// Host-Uniq values go out in host order; the debug output shows them as the number.
uint32_t HostUniqOf(ByteView value) {
  uint32_t number = 0;
  std::copy_n(value.begin(), std::min(value.size(), sizeof number), reinterpret_cast<uint8_t*>(&number));
  return number;
}

}  // namespace

PppoeDiscovery::PppoeDiscovery(const MacAddress& client, std::string_view serviceName)
    : client_(client), serviceName_(serviceName) {}

Bytes PppoeDiscovery::Start() {
  DebugPrint("PPPOE Discovery Phase\n");
  PPPOEState = State::PadiSent;
  retries_ = 0;
  return NextPadi();
}

Bytes PppoeDiscovery::NextPadi() {
  DebugPrint("PPPOE PADI\n");
  ++hostUniq_;
  ByteWriter tags;
  AddTag(tags, PppoeTagType::ServiceName, ElementBytes(serviceName_));
  AddTag(tags, PppoeTagType::HostUniq, BytesOf(hostUniq_));
  return BuildPppoeFrame(kBroadcast, client_, kEtherTypePppoeDiscovery, PppoeCode::Padi, 0, tags.View());
}

Bytes PppoeDiscovery::NextPadr() {
  DebugPrint("PPPOE PADR\n");
  ++hostUniq_;
  ByteWriter tags;
  // Also when empty: a concentrator refuses a request without one.
  AddTag(tags, PppoeTagType::ServiceName, ElementBytes(serviceName_));
  AddTag(tags, PppoeTagType::HostUniq, BytesOf(hostUniq_));
  if (acCookie_) AddTag(tags, PppoeTagType::AcCookie, *acCookie_);
  return BuildPppoeFrame(server_, client_, kEtherTypePppoeDiscovery, PppoeCode::Padr, 0, tags.View());
}

Bytes PppoeDiscovery::BuildPadt() const {
  DebugPrint("PPPOE PADT\n");
  return BuildPppoeFrame(server_, client_, kEtherTypePppoeDiscovery, PppoeCode::Padt, sessionId_, {});
}

void PppoeDiscovery::Fail() {
  failed_ = true;
  Terminate();
}

std::optional<Bytes> PppoeDiscovery::Tick() {
  if (PPPOEState == State::Session) return std::nullopt;
  if (PPPOEState != State::PadiSent && PPPOEState != State::PadrSent) {
    DebugPrint("PPPOE Debug Message:strange state %d\n", static_cast<int>(PPPOEState));
    return std::nullopt;
  }
  const bool padi = PPPOEState == State::PadiSent;
  DebugPrint(padi ? "PPPOE Debug Message:Timing State PADI\n" : "PPPOE Debug Message:Timing State PADR");
  if (retries_ >= kMaxResends) {
    DebugPrint(padi ? "PPPOE Debug Message:PADI retries exceeded\n" : "PPPOE Debug Message:PADR retries exceeded\n");
    if (padi && !serviceName_.empty()) {
      // Many concentrators offer no service of that name and never answer for it. Like a discovery after a
      // termination, the next one asks for any service.
      DebugPrint("PPPOE Debug Message:no offer for %a, asking for any service\n", serviceName_);
      serviceName_.clear();
      acName_.reset();
      acCookie_.reset();
      retries_ = 0;
      return NextPadi();
    }
    Fail();
    return std::nullopt;
  }
  ++retries_;
  DebugPrint(padi ? "PPPOE Debug Message:sending PADI\n" : "PPPOE Debug Message:sending PADR\n");
  return padi ? NextPadi() : NextPadr();
}

std::optional<Bytes> PppoeDiscovery::Receive(const PppoeFrame& frame) {
  DebugPrint("Receive Discovery Session\n");
  if (frame.etherType != kEtherTypePppoeDiscovery) return std::nullopt;
  const auto tags = ParsePppoeTags(frame.payload);
  if (!tags) return std::nullopt;
  if (frame.destination == kBroadcast) {
    if (frame.code == static_cast<uint8_t>(PppoeCode::Pado)) DebugPrint("PADO Destion is broadcast address\n");
    if (frame.code == static_cast<uint8_t>(PppoeCode::Padt)) DebugPrint("PADT Destion is broadcast address\n");
    return std::nullopt;
  }
  switch (static_cast<PppoeCode>(frame.code)) {
    case PppoeCode::Pado: return ReceivePado(frame, *tags);
    case PppoeCode::Pads: return ReceivePads(frame, *tags);
    case PppoeCode::Padt: ReceivePadt(frame); return std::nullopt;
    default: DebugPrint("PPPOE Debug Message: unkown packet code 0x%x\n", frame.code); return std::nullopt;
  }
}

std::optional<Bytes> PppoeDiscovery::ReceivePado(const PppoeFrame& frame, const std::vector<PppoeTag>& tags) {
  DebugPrint("PPPOE Receive PADO\n");
  if (frame.sessionId != 0) {
    DebugPrint("PADO with nonzero session id\n");
    return std::nullopt;
  }
  if (PPPOEState != State::PadiSent) {
    DebugPrint("State Error: %d\n", static_cast<int>(PPPOEState));
    return std::nullopt;
  }
  if (tags.empty()) {
    DebugPrint("HaveHostUniq = 0\n");
    return std::nullopt;
  }
  // The service to ask for in the PADR: ours, or, when any was asked for, the first that the offer names.
  std::optional<ByteView> service;
  bool error = false;
  std::optional<ByteView> hostUniq, acName, acCookie;
  for (const PppoeTag& tag : tags) {
    switch (static_cast<PppoeTagType>(tag.type)) {
      case PppoeTagType::ServiceName:
        if (serviceName_.empty() ? !service : SameBytes(tag.value, ElementBytes(serviceName_))) service = tag.value;
        break;
      case PppoeTagType::AcName: acName = tag.value; break;
      case PppoeTagType::AcCookie: acCookie = tag.value; break;
      case PppoeTagType::HostUniq:
        if (tag.value.size() != 4) {
          DebugPrint("Host-Uniq tag has wrong length: %x\n", tag.value.size());
          return std::nullopt;
        }
        hostUniq = tag.value;
        break;
      default: error = error || IsErrorTag(tag.type); break;
    }
  }
  if (!hostUniq) {
    DebugPrint("HaveHostUniq = 0\n");
    return std::nullopt;
  }
  if (!acName) {
    DebugPrint("ACName == NULL\n");
    return std::nullopt;
  }
  if (error) {
    DebugPrint("ERROR Type\n");
    return std::nullopt;
  }
  if (!SameBytes(*hostUniq, BytesOf(hostUniq_))) {
    DebugPrint("HostUniq = %x PPPOEService->PPPOEHostUniq = %x\n", HostUniqOf(*hostUniq), hostUniq_);
    return std::nullopt;
  }
  if (!service) {
    DebugPrint("CheckPassFlag = %x\n", 0);
    return std::nullopt;
  }
  if (acName_) {
    DebugPrint("ConfigData->ACName is %s\n", TextOf(*acName_));
    DebugPrint("Received ACName is %s\n", TextOf(*acName));
  }
  if (acName_ && !SameBytes(*acName_, *acName)) {
    DebugPrint("AC Name different with earlier record\n");
    return std::nullopt;
  }
  if (acCookie_ && (!acCookie || !SameBytes(*acCookie_, *acCookie))) {
    DebugPrint("AC Cookie different with earlier record\n");
    return std::nullopt;
  }
  // The PADR must fit a frame: the service, the Host-Uniq and the cookie, each with its tag header.
  if (service->size() + (acCookie ? acCookie->size() : 0) + 16 > kPppoeMaxPayload) {
    DebugPrint("AC Cookie too long\n");
    return std::nullopt;
  }
  if (serviceName_.empty()) serviceName_.assign(service->begin(), service->end());
  acName_ = CopyOf(*acName);
  if (acCookie) acCookie_ = CopyOf(*acCookie);
  server_ = frame.source;
  PPPOEState = State::PadrSent;
  retries_ = 0;
  return NextPadr();
}

std::optional<Bytes> PppoeDiscovery::ReceivePads(const PppoeFrame& frame, const std::vector<PppoeTag>& tags) {
  DebugPrint("PPPOE Receive PADS\n");
  if (PPPOEState != State::PadrSent) {
    DebugPrint("State Error: %d\n", static_cast<int>(PPPOEState));
    return std::nullopt;
  }
  if (frame.source != server_) {
    DebugPrint("Packet not from expected server\n");
    return std::nullopt;
  }
  std::optional<ByteView> hostUniq, serviceName;
  std::optional<uint16_t> error;
  for (const PppoeTag& tag : tags) {
    if (tag.type == static_cast<uint16_t>(PppoeTagType::ServiceName)) {
      if (serviceName) DebugPrint("more than one service name received\n");
      serviceName = tag.value;
    } else if (tag.type == static_cast<uint16_t>(PppoeTagType::HostUniq)) {
      if (tag.value.size() != 4) {
        DebugPrint("Host-Uniq tag has wrong length: %d\n", tag.value.size());
        return std::nullopt;
      }
      hostUniq = tag.value;
    } else if (IsErrorTag(tag.type)) {
      error = tag.type;
    }
  }
  if (!hostUniq || !serviceName || (error && frame.sessionId != 0)) return std::nullopt;
  if (!SameBytes(*hostUniq, BytesOf(hostUniq_))) {
    DebugPrint("wrong Host-Uniq: 0x%x\n", HostUniqOf(*hostUniq));
    return std::nullopt;
  }
  if (error) {
    DebugPrint("ErrorType: %s\n", ErrorTagName(*error));
    return std::nullopt;
  }
  sessionId_ = frame.sessionId;
  if (!serviceName_.empty() && !SameBytes(*serviceName, ElementBytes(serviceName_))) {
    // The server opened a session for another service: close it again.
    PPPOEState = State::Session;
    Bytes padt = BuildPadt();
    failed_ = true;
    PPPOEState = State::Idle;
    return padt;
  }
  PPPOEState = State::Session;
  retries_ = 0;
  DebugPrint("PPPOE session %x open\n", sessionId_);
  return std::nullopt;
}

void PppoeDiscovery::ReceivePadt(const PppoeFrame& frame) {
  if (frame.sessionId == 0) {
    DebugPrint("PADT with 0 session id\n");
    return;
  }
  if (PPPOEState != State::Session) {
    DebugPrint("State Error: %d\n", static_cast<int>(PPPOEState));
    return;
  }
  if (frame.source != server_ || frame.sessionId != sessionId_) {
    DebugPrint("PADT not for our session\n");
    return;
  }
  DebugPrint("PPPOEReceivePADT\n");
  PPPOEState = State::EndedByServer;
  failed_ = true;
}

std::optional<Bytes> PppoeDiscovery::Terminate() {
  DebugPrint("PPPOETerminate\n");
  if (PPPOEState == State::Idle) {
    DebugPrint("PPPOE Current State is IDLE\n");
    acName_.reset();
    acCookie_.reset();
    return std::nullopt;
  }
  std::optional<Bytes> padt;
  if (PPPOEState == State::Session) padt = BuildPadt();
  if (PPPOEState != State::EndedByServer) {
    PPPOEState = State::Idle;
    DebugPrint("PPPOEState set to IDLE\n");
  }
  acName_.reset();
  acCookie_.reset();
  return padt;
}

bool PppoeDiscovery::IsOurSessionFrame(const PppoeFrame& frame) const {
  if (frame.etherType != kEtherTypePppoeSession || PPPOEState != State::Session) return false;
  DebugPrint("Receive Session Phase\n");
  if (frame.code != 0) {
    DebugPrint("Session stage packet with non-0 code\n");
    return false;
  }
  if (frame.sessionId != sessionId_) {
    DebugPrint("Session id is no match\n");
    return false;
  }
  if (frame.source != server_) {
    DebugPrint("Packet not from expected server\n");
    return false;
  }
  if (frame.destination != client_) {
    DebugPrint("Packet is not directly for us\n");
    return false;
  }
  return true;
}

Bytes PppoeDiscovery::BuildSessionFrame(uint16_t protocol, ByteView packet) const {
  ByteWriter payload;
  payload.BigEndianU16(protocol).Bytes(packet);
  return BuildPppoeFrame(server_, client_, kEtherTypePppoeSession, PppoeCode::Session, sessionId_, payload.View());
}
