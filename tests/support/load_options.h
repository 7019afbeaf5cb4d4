// Load options as an operating system stores them, for tests that need boot options of their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/bytes.h"

namespace test {

// The bytes of a Boot#### or Driver#### variable.
Bytes LoadOption(uint32_t attributes, std::u16string_view description, ByteView path, std::u16string_view data);

}  // namespace test
