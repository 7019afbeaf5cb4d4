// Question values as the variable caches hold them: little-endian bytes of the storage width.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// The number in the first eight bytes; the bytes beyond are ignored.
inline uint64_t LittleEndianValue(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  for (size_t index = std::min<size_t>(bytes.size(), 8); index-- > 0;) value = value << 8 | bytes[index];
  return value;
}

// `width` bytes of the value; those past the eighth are zero.
inline std::vector<uint8_t> LittleEndianBytes(uint64_t value, size_t width) {
  std::vector<uint8_t> bytes(width);
  for (size_t index = 0; index < std::min<size_t>(width, 8); ++index)
    bytes[index] = static_cast<uint8_t>(value >> (8 * index));
  return bytes;
}
