#include "tests/support/load_options.h"

namespace test {

Bytes LoadOption(uint32_t attributes, std::u16string_view description, ByteView path, std::u16string_view data) {
  Bytes option;
  const auto append = [&](ByteView bytes) { option.insert(option.end(), bytes.begin(), bytes.end()); };
  append(BytesOf(attributes));
  append(BytesOf(static_cast<uint16_t>(path.size())));
  append(ElementBytes(description));
  append(BytesOf(char16_t{0}));
  append(path);
  append(ElementBytes(data));
  return option;
}

}  // namespace test
