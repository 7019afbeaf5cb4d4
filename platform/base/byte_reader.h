// Reads fields from untrusted bytes. A read past the end gives zero or nothing and makes Ok() false for good, so a
// parser can read a whole record and check once.
#pragma once

#include <string>

#include "platform/base/bytes.h"

class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return Remaining() == 0; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

  ByteView Bytes(size_t size) {
    if (size > Remaining()) {
      Fail();
      return {};
    }
    position_ += size;
    return bytes_.subspan(position_ - size, size);
  }
  ByteView Rest() { return Bytes(Remaining()); }
  void Skip(size_t size) { Bytes(size); }
  void Seek(size_t position) {
    if (!ok_ || position > bytes_.size()) return Fail();
    position_ = position;
  }

  template <PlainData T>
  T Read() {
    return ReadPadded<T>(Bytes(sizeof(T)));
  }
  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }
  uint16_t BigEndianU16() { return __builtin_bswap16(U16()); }
  uint32_t BigEndianU32() { return __builtin_bswap32(U32()); }

  // These consume the terminator too, and fail when there is none.
  std::u16string Utf16String() { return TerminatedString<char16_t>(); }
  std::string AsciiString() { return TerminatedString<char>(); }

  // For a parser that finds a field's value unacceptable.
  void Fail() {
    ok_ = false;
    position_ = bytes_.size();
  }

 private:
  template <typename Char>
  std::basic_string<Char> TerminatedString() {
    std::basic_string<Char> text;
    while (const Char c = Read<Char>()) text.push_back(c);
    if (!ok_) text.clear();
    return text;
  }

  ByteView bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};
