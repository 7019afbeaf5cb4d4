// Builds a stored or transmitted record field by field: the counterpart of ByteReader.
#pragma once

#include <string_view>
#include <utility>

#include "platform/base/bytes.h"

class ByteWriter {
 public:
  ByteWriter& Bytes(ByteView bytes) {
    Append(bytes_, bytes);
    return *this;
  }
  template <PlainData T>
  ByteWriter& Write(const T& object) {
    return Bytes(BytesOf(object));
  }
  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(value); }
  ByteWriter& U32(uint32_t value) { return Write(value); }
  ByteWriter& U64(uint64_t value) { return Write(value); }
  ByteWriter& BigEndianU16(uint16_t value) { return U16(__builtin_bswap16(value)); }
  ByteWriter& BigEndianU32(uint32_t value) { return U32(__builtin_bswap32(value)); }

  // These add the terminator.
  ByteWriter& Utf16String(std::u16string_view text) { return Bytes(ElementBytes(text)).U16(0); }
  ByteWriter& AsciiString(std::string_view text) { return Bytes(ElementBytes(text)).U8(0); }

  size_t Size() const { return bytes_.size(); }
  ByteView View() const { return bytes_; }
  ::Bytes Take() { return std::move(bytes_); }

 private:
  ::Bytes bytes_;
};
