// Answers to a DNS query, as any host on the network may send them.

#include "update/net/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes query = BuildDnsQuery("update.brix.test", 0xBEEF).value();
  Bytes answer(data, data + size);
  // Most inputs would fail at the id; give them the right one.
  if (answer.size() >= 2) answer[0] = 0xBE, answer[1] = 0xEF;
  CheckDnsResponse(query, answer);
  return 0;
}
