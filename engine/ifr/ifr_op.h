// A position in a run of IFR opcodes. Forms come from other drivers, so nothing here trusts them: a position is either
// a whole opcode inside its buffer or null, every step moves forward, and fields beyond an opcode's end read as zero.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/uefi/ifr.h"

class IfrOp {
 public:
  static constexpr size_t kHeaderSize = 2;

  IfrOp() = default;
  // The first opcode of `bytes`, which must outlive every position derived from this one.
  explicit IfrOp(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return;
    const size_t length = bytes[1] & kLengthMask;
    if (length >= kHeaderSize && length <= bytes.size()) rest_ = bytes;
  }

  explicit operator bool() const { return !rest_.empty(); }
  bool operator==(const IfrOp& other) const { return Address() == other.Address(); }

  // A null position has code 0, which is no opcode.
  uint8_t Code() const { return *this ? rest_[0] : 0; }
  size_t Length() const { return *this ? rest_[1] & kLengthMask : 0; }
  bool OpensScope() const { return *this && (rest_[1] & kScopeBit) && Code() != EFI_IFR_END_OP; }
  const uint8_t* Address() const { return rest_.data(); }
  std::span<const uint8_t> Bytes() const { return rest_.first(Length()); }
  // The opcode's bytes from an offset on.
  std::span<const uint8_t> BytesFrom(size_t offset) const { return Bytes().subspan(std::min(offset, Length())); }

  // A copy of the opcode, or of the field at an offset, padded with zeros.
  template <typename T>
  T As(size_t offset = 0) const {
    T value{};
    const auto bytes = BytesFrom(offset);
    if (!bytes.empty()) std::memcpy(static_cast<void*>(&value), bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
  }

  IfrOp Next() const { return IfrOp(rest_.subspan(Length())); }
  // The END that closes this opcode's scope, or the opcode itself when it opens none. Null when the END is missing.
  IfrOp ScopeEnd() const;
  IfrOp NextSibling() const { return ScopeEnd().Next(); }

  // Every opcode inside this one's scope, nested ones and their ENDs included: `for (IfrOp inner : op.Scope())`.
  class Range;
  Range Scope() const;

  static constexpr uint8_t kLengthMask = 0x7F;
  static constexpr uint8_t kScopeBit = 0x80;

 private:
  std::span<const uint8_t> rest_;  // from this opcode to the end of its buffer
};

class IfrOp::Range {
 public:
  struct End {};

  explicit Range(IfrOp opener) : op_(opener.OpensScope() ? opener.Next() : IfrOp()) {}

  Range begin() const { return *this; }
  End end() const { return {}; }
  IfrOp operator*() const { return op_; }
  bool operator!=(End) const { return op_ && (depth_ > 0 || op_.Code() != EFI_IFR_END_OP); }
  void operator++() {
    if (op_.OpensScope()) ++depth_;
    if (op_.Code() == EFI_IFR_END_OP) --depth_;
    op_ = op_.Next();
  }

 private:
  IfrOp op_;
  size_t depth_ = 0;
};

inline IfrOp::Range IfrOp::Scope() const { return Range(*this); }

inline IfrOp IfrOp::ScopeEnd() const {
  if (!OpensScope()) return *this;
  Range inner = Scope();
  while (inner != inner.end()) ++inner;
  return *inner;
}
