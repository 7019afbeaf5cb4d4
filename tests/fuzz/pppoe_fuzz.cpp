// Discovery and session frames from a hostile access concentrator, in any order, with timer ticks between them.

#include "platform/base/byte_reader.h"
#include "update/net/pppoe_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr MacAddress kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
  PppoeDiscovery discovery(kClient, "BIOS");
  discovery.Start();
  ByteReader reader({data, size});
  // Each frame is preceded by its length and a tick count.
  while (reader.Remaining() > 2) {
    const uint8_t ticks = reader.U8() & 3;
    const ByteView frame = reader.Bytes(std::min<size_t>(reader.U8() + 20u, reader.Remaining()));
    for (uint8_t i = 0; i < ticks; ++i) discovery.Tick();
    const auto parsed = ParsePppoeFrame(frame);
    if (!parsed) continue;
    if (discovery.IsOurSessionFrame(*parsed)) discovery.BuildSessionFrame(0xC021, parsed->payload);
    discovery.Receive(*parsed);
  }
  discovery.Terminate();
  return 0;
}
