// HTTP responses from a hostile server, cut into segments at the places that the input chooses.

#include "platform/base/byte_reader.h"
#include "update/net/http_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HttpResponseReader response;
  ByteReader reader({data, size});
  while (!reader.AtEnd() && response.GetState() == HttpResponseReader::State::Receiving) {
    const size_t segment = reader.U8() + 1u;
    response.Feed(reader.Bytes(std::min(segment, reader.Remaining())));
  }
  if (response.GetState() == HttpResponseReader::State::Complete && response.TakeBody().size() != response.Total())
    __builtin_trap();
  return 0;
}
