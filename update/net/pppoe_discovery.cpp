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

bool SameBytes(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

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
  if (!serviceName_.empty()) AddTag(tags, PppoeTagType::ServiceName, ElementBytes(serviceName_));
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
  if (PPPOEState != State::PadiSent && PPPOEState != State::PadrSent) return std::nullopt;
  const bool padi = PPPOEState == State::PadiSent;
  if (retries_ >= kMaxResends) {
    DebugPrint(padi ? "PPPOE Debug Message:PADI retries exceeded\n" : "PPPOE Debug Message:PADR retries exceeded\n");
    Fail();
    return std::nullopt;
  }
  ++retries_;
  return padi ? NextPadi() : NextPadr();
}

std::optional<Bytes> PppoeDiscovery::Receive(const PppoeFrame& frame) {
  DebugPrint("Receive Discovery Session\n");
  if (frame.etherType != kEtherTypePppoeDiscovery) return std::nullopt;
  const auto tags = ParsePppoeTags(frame.payload);
  if (!tags) return std::nullopt;
  if (frame.destination == kBroadcast) {
    DebugPrint("PPPOE discovery frame to the broadcast address\n");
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
  bool serviceMatches = false;
  bool error = false;
  std::optional<ByteView> hostUniq, acName, acCookie;
  for (const PppoeTag& tag : tags) {
    switch (static_cast<PppoeTagType>(tag.type)) {
      case PppoeTagType::ServiceName:
        if (SameBytes(tag.value, ElementBytes(serviceName_))) serviceMatches = true;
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
  if (!hostUniq || !SameBytes(*hostUniq, BytesOf(hostUniq_))) {
    DebugPrint("HaveHostUniq = 0 or wrong\n");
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
  if (!serviceMatches) {
    DebugPrint("CheckPassFlag = 0\n");
    return std::nullopt;
  }
  if (acName_ && !SameBytes(*acName_, *acName)) {
    DebugPrint("AC Name different with earlier record\n");
    return std::nullopt;
  }
  if (acCookie_ && (!acCookie || !SameBytes(*acCookie_, *acCookie))) {
    DebugPrint("AC Cookie different with earlier record\n");
    return std::nullopt;
  }
  // The PADR must still fit a frame with its other two tags.
  if (acCookie && acCookie->size() > kPppoeMaxPayload - 16 - serviceName_.size()) {
    DebugPrint("AC Cookie too long\n");
    return std::nullopt;
  }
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
  bool error = false;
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
      error = true;
    }
  }
  if (!hostUniq || !serviceName) return std::nullopt;
  if (!SameBytes(*hostUniq, BytesOf(hostUniq_))) {
    DebugPrint("wrong Host-Uniq\n");
    return std::nullopt;
  }
  if (error) {
    DebugPrint("PADS with an error tag\n");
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
  std::optional<Bytes> padt;
  if (PPPOEState == State::Session) padt = BuildPadt();
  if (PPPOEState != State::EndedByServer) PPPOEState = State::Idle;
  acName_.reset();
  acCookie_.reset();
  return padt;
}

bool PppoeDiscovery::IsOurSessionFrame(const PppoeFrame& frame) const {
  if (frame.etherType != kEtherTypePppoeSession || PPPOEState != State::Session) return false;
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
