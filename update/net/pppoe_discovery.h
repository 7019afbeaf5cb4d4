// PPPoE: the frames of the discovery and session stages, and the discovery exchange with the access concentrator
// (PADI, PADO, PADR, PADS, PADT). This is the client side only. Everything here works on bytes; the caller sends the
// frames that it returns and feeds in what arrives and the ticks of a 0.5 s timer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"

using MacAddress = std::array<uint8_t, 6>;

constexpr uint16_t kEtherTypePppoeDiscovery = 0x8863;
constexpr uint16_t kEtherTypePppoeSession = 0x8864;
constexpr size_t kPppoeHeaderSize = 20;  // Ethernet and PPPoE headers together.
constexpr size_t kPppoeMaxPayload = 1484;

enum class PppoeCode : uint8_t { Session = 0x00, Pado = 0x07, Padi = 0x09, Padr = 0x19, Pads = 0x65, Padt = 0xA7 };

enum class PppoeTagType : uint16_t {
  End = 0x0000,
  ServiceName = 0x0101,
  AcName = 0x0102,
  HostUniq = 0x0103,
  AcCookie = 0x0104,
  ServiceNameError = 0x0201,
  AcSystemError = 0x0202,
  GenericError = 0x0203,
};

struct PppoeFrame {
  MacAddress destination;
  MacAddress source;
  uint16_t etherType;
  uint8_t code;
  uint16_t sessionId;  // In host order.
  ByteView payload;    // Exactly the length that the header claims.
};

struct PppoeTag {
  uint16_t type;
  ByteView value;
};

// A whole Ethernet frame. Nothing when it is shorter than its headers or than the payload that it claims, or when
// its version and type are not 1 and 1. Padding behind the payload is left out.
std::optional<PppoeFrame> ParsePppoeFrame(ByteView frame);

// The tags of a discovery payload, up to an End tag or the payload's end; nothing when a tag runs past the end.
std::optional<std::vector<PppoeTag>> ParsePppoeTags(ByteView payload);

Bytes BuildPppoeFrame(const MacAddress& destination, const MacAddress& source, uint16_t etherType, PppoeCode code,
                      uint16_t sessionId, ByteView payload);

class PppoeDiscovery {
 public:
  enum class State : uint8_t { Idle = 0, PadiSent = 1, PadrSent = 2, Session = 3, EndedByServer = 4 };
  // PADIs and PADRs are resent this many times, a tick apart, before discovery gives up.
  static constexpr unsigned kMaxResends = 5;
  static constexpr uint64_t kTickMilliseconds = 500;

  PppoeDiscovery(const MacAddress& client, std::string_view serviceName);

  // The first PADI.
  Bytes Start();
  // The timer, every kTickMilliseconds: a resend of the PADI or PADR, or nothing.
  std::optional<Bytes> Tick();
  // A discovery frame: what to send in return (a PADR, or a PADT when the session is refused), or nothing.
  std::optional<Bytes> Receive(const PppoeFrame& frame);
  // Ends the session: the PADT to send while one is open.
  std::optional<Bytes> Terminate();

  // Whether a session-stage frame belongs to our session.
  bool IsOurSessionFrame(const PppoeFrame& frame) const;
  // A session frame that carries one PPP packet of `protocol`.
  Bytes BuildSessionFrame(uint16_t protocol, ByteView packet) const;

  State GetState() const { return state_; }
  // Discovery gave up, the server refused, or the server ended the session.
  bool Failed() const { return failed_; }
  uint16_t SessionId() const { return sessionId_; }
  const MacAddress& ServerAddress() const { return server_; }
  const MacAddress& ClientAddress() const { return client_; }

 private:
  Bytes NextPadi();
  Bytes NextPadr();
  std::optional<Bytes> ReceivePado(const PppoeFrame& frame, const std::vector<PppoeTag>& tags);
  std::optional<Bytes> ReceivePads(const PppoeFrame& frame, const std::vector<PppoeTag>& tags);
  void ReceivePadt(const PppoeFrame& frame);
  Bytes BuildPadt() const;
  void Fail();

  MacAddress client_;
  MacAddress server_{};
  std::string serviceName_;
  State state_ = State::Idle;
  bool failed_ = false;
  unsigned retries_ = 0;
  uint32_t hostUniq_ = 0;
  uint16_t sessionId_ = 0;
  std::optional<Bytes> acName_;
  std::optional<Bytes> acCookie_;
};
