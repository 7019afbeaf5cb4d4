// PPP over a PPPoE session, as the calling peer: link control (LCP), authentication by PAP or CHAP-MD5 when the
// server asks for it, and IPv4 control (IPCP) with the DNS server options. Packets come from the network and are
// dropped when malformed. The caller feeds in the PPP payloads of session frames and the ticks of a 0.5 s timer, and
// sends what TakeOutput() returns.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

constexpr uint16_t kPppIpv4 = 0x0021;
constexpr uint16_t kPppIpcp = 0x8021;
constexpr uint16_t kPppLcp = 0xC021;
constexpr uint16_t kPppPap = 0xC023;
constexpr uint16_t kPppChap = 0xC223;

// RFC 1661's state numbers.
enum class PppState : uint8_t {
  Initial = 0,
  Starting = 1,
  Closed = 2,
  Stopped = 3,
  Closing = 4,
  Stopping = 5,
  ReqSent = 6,
  AckRcvd = 7,
  AckSent = 8,
  Opened = 9,
};

enum class PppFailure : uint8_t { None = 0, Lcp = 2, Pap = 3, Chap = 4, Ipcp = 5 };
enum class PppAuthKind : uint8_t { None = 0, Chap = 1, Pap = 2 };

struct PppPacket {
  uint16_t protocol;
  Bytes data;  // From the code on.
};

std::array<uint8_t, 16> Md5(ByteView input);

class PPPService {
 public:
  struct Config {
    std::string login;
    std::string password;
    uint16_t mru = 1492;
    std::function<uint32_t()> random;  // For the magic numbers.
    // What IP control proposes for the DNS servers until the server names its own.
    EFI_IPv4_ADDRESS primaryDns{}, secondaryDns{};
  };
  // Requests are resent every kRestartTicks ticks, at most kMaxRequests times.
  static constexpr unsigned kRestartTicks = 2;
  static constexpr unsigned kMaxRequests = 10;
  // Our LCP Configure-Request with both of its options: the header, the MRU and the magic number.
  static constexpr uint16_t kLcpRequestLength = 14;

  explicit PPPService(Config config);
  ~PPPService();
  PPPService(const PPPService&) = delete;
  PPPService& operator=(const PPPService&) = delete;

  // Sends the first LCP Configure-Request.
  void Start();
  // Ends a link that is being set up or is open: sends a Terminate-Request and waits in Closing for the Ack. False
  // when there is no link to end.
  bool Terminate();
  // The PPP payload of a session frame: the protocol field and the packet.
  void PPP_Dispatch(ByteView payload);
  void Tick();
  std::vector<PppPacket> TakeOutput() { return std::move(output_); }

  PppState LcpState() const { return LCPCurrentState; }
  PppState IpcpState() const { return IPCPCurrentState; }
  PppAuthKind AuthKind() const { return authKind_; }
  PppFailure Failure() const { return failure_; }
  // The protocol of the phase under way: link control, then the authentication asked for, then IP control.
  uint16_t CurrentProtocol() const;
  bool Up() const { return failure_ == PppFailure::None && IPCPCurrentState == PppState::Opened; }
  EFI_IPv4_ADDRESS LocalAddress() const { return localAddress_; }
  EFI_IPv4_ADDRESS PrimaryDns() const { return primaryDns_; }

  // Forgets the login; the destructor does it too.
  void WipeCredentials();

 private:
  struct Received {
    uint16_t protocol;
    uint8_t code;
    uint8_t ReceiveIdentifier;
    ByteView packet;  // Code to the end of the length field's extent.
    ByteView data;    // Behind the four-byte header.
  };

  void Send(uint16_t protocol, uint8_t code, uint8_t identifier, ByteView data);
  void SendCodeReject(const Received& packet);
  void SendTerminateAck(const Received& packet);

  // LCP
  void PPP_LCP_Interpret(const Received& packet);
  void LCP_Send();
  bool CheckLcpRequest(const Received& packet);  // True when acknowledged.
  void AdoptLcpNak(const Received& packet);
  void DropRejectedLcpOptions(const Received& packet);
  void SetLcpState(PppState state);
  void LcpOpened();

  // Authentication
  void PPP_PAP_Interpret(const Received& packet);
  void PPP_CHAP_Interpret(const Received& packet);
  void PAP_Send_Authenticate_Req();
  void Authenticated();

  // IPCP
  void PPP_NCP_IP_Interpret(const Received& packet);
  void NCP_IP_Send_Config_Req();
  bool CheckIpcpRequest(const Received& packet);         // True when acknowledged.
  bool AdoptIpcpNak(const Received& packet);             // False when it rejected options that IPCP does not have.
  bool DropRejectedIpcpOptions(const Received& packet);  // False when the address itself was rejected.
  void SetIpcpState(PppState state);
  void StopIpcpAndLcp(PppState state);

  uint32_t NewMagic();
  void Fail(PppFailure failure);

  Config config_;
  std::vector<PppPacket> output_;
  uint8_t PppIdentifier = 0;
  PppFailure failure_ = PppFailure::None;
  bool terminating_ = false;  // we end the link: its going down is no failure

  PppState LCPCurrentState = PppState::Initial;
  bool wantMru_ = true;
  uint16_t mru_;
  uint16_t peerMru_ = 1492;
  uint32_t magic_ = 0;
  uint8_t lcpRequestId_ = 0;
  unsigned lcpTicks_ = 0;
  unsigned lcpRequests_ = 0;
  bool lcpWasOpened_ = false;
  PppAuthKind authKind_ = PppAuthKind::None;

  uint8_t papState_ = 0;  // 0 idle, 1 request sent, 3 refused
  uint8_t papRequestId_ = 0;
  unsigned papTicks_ = 0;
  unsigned papRequests_ = 0;
  bool authenticated_ = false;

  PppState IPCPCurrentState = PppState::Initial;
  bool ipcpRequestSent_ = false;
  uint8_t ipcpRequestId_ = 0;
  unsigned ipcpTicks_ = 0;
  unsigned ipcpRequests_ = 0;
  bool wantPrimaryDns_ = true;
  bool wantSecondaryDns_ = true;
  EFI_IPv4_ADDRESS localAddress_{};
  EFI_IPv4_ADDRESS primaryDns_{};
  EFI_IPv4_ADDRESS secondaryDns_{};
};
