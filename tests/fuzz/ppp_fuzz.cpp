// PPP packets (LCP, PAP, CHAP, IPCP) from a hostile peer, with timer ticks between them.

#include "platform/base/byte_reader.h"
#include "update/net/ppp_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PPPService link({.login = "brix", .password = "secret", .random = [] { return 0x11223344u; }});
  link.Start();
  ByteReader reader({data, size});
  while (reader.Remaining() > 2) {
    const uint8_t ticks = reader.U8() & 3;
    const ByteView packet = reader.Bytes(std::min<size_t>(reader.U8(), reader.Remaining()));
    for (uint8_t i = 0; i < ticks; ++i) link.Tick();
    link.PPP_Dispatch(packet);
    for (const PppPacket& sent : link.TakeOutput()) {
      if (sent.data.size() < 4 || sent.data.size() > 1492) __builtin_trap();
    }
  }
  return 0;
}
