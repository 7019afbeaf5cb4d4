// PPPoE's discovery exchange with the access concentrator (PADI, PADO, PADR, PADS, PADT), on the client side only.
// Everything here works on bytes; the caller sends the frames that it returns and feeds in what arrives and the ticks
// of a 0.5 s timer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "update/net/pppoe_frame.h"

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

  State GetState() const { return PPPOEState; }
  // Discovery gave up, the server refused, or the server ended the session.
  bool Failed() const { return failed_; }
  uint16_t SessionId() const { return sessionId_; }
  const MacAddress& ServerAddress() const { return server_; }
  const MacAddress& ClientAddress() const { return client_; }
  // The Service-Name asked for: ours, then empty for any, then the one that the accepted offer named.
  const std::string& ServiceName() const { return serviceName_; }
  // The AC-Name and AC-Cookie kept from the accepted offer; nothing before it and after the end.
  const std::optional<Bytes>& AcName() const { return acName_; }
  const std::optional<Bytes>& AcCookie() const { return acCookie_; }
  // Resends of the PADI or PADR in flight.
  unsigned Retries() const { return retries_; }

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
  State PPPOEState = State::Idle;
  bool failed_ = false;
  unsigned retries_ = 0;
  uint32_t hostUniq_ = 0;
  uint16_t sessionId_ = 0;
  std::optional<Bytes> acName_;
  std::optional<Bytes> acCookie_;
};
