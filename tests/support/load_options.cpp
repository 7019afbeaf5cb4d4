#include "tests/support/load_options.h"

#include "platform/base/byte_writer.h"

namespace test {

Bytes LoadOption(uint32_t attributes, std::u16string_view description, ByteView path, std::u16string_view data) {
  return ByteWriter()
      .U32(attributes)
      .U16(static_cast<uint16_t>(path.size()))
      .Utf16String(description)
      .Bytes(path)
      .Bytes(ElementBytes(data))
      .Take();
}

}  // namespace test
