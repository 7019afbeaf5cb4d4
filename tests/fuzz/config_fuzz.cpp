// Configuration strings as drivers hand them back: responses to a request, and blocks for BrowserCallback.

#include "engine/vars/config_strings.h"
#include "platform/base/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  const uint8_t width = reader.U8();
  const uint8_t flags = reader.U8();
  // The first byte sets the width, 0 to 255, the lowest bit of the second makes it a name/value
  // variable, and the rest is the text.
  const auto text = ReadArray<char16_t>(reader.Rest());
  const std::u16string config(text.begin(), text.end());

  Bytes buffer(width);
  ApplyConfigBlocks(config, buffer);
  ConfigNameValueToBuffer(config, width);

  SetupVariableRecord record{
      .name = u"Data", .flags = flags & 1 ? uint32_t{VARIABLE_FLAG_NAME_VALUE} : 0u, .size = width};
  const Bytes value = DecodeConfigResponse(record, config);
  // An empty value passes at any width; anything else must fill the variable exactly.
  if (!value.empty() && value.size() != width) __builtin_trap();
  NameValueToConfigHex(value);
  return 0;
}
