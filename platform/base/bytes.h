// Runs of bytes: the owning and the viewing type, and conversions between them and plain objects.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;
using MutableByteView = std::span<uint8_t>;

// Something that is nothing but its bytes. Views are excluded, because their bytes are never what was meant.
template <typename T>
concept PlainData = std::is_trivially_copyable_v<T> && !std::ranges::enable_borrowed_range<T>;

inline ByteView ViewBytes(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }

template <PlainData T>
ByteView BytesOf(const T& object) {
  return ViewBytes(&object, sizeof object);
}

template <PlainData T>
MutableByteView MutableBytesOf(T& object) {
  return {reinterpret_cast<uint8_t*>(&object), sizeof object};
}

// The bytes of all elements of a vector, string or span.
template <typename Range>
ByteView ElementBytes(const Range& elements) {
  return ViewBytes(std::data(elements), std::size(elements) * sizeof *std::data(elements));
}

inline Bytes CopyOf(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

inline void Append(Bytes& target, ByteView bytes) {
  const size_t start = target.size();
  target.resize(start + bytes.size());
  std::ranges::copy(bytes, target.data() + start);
}

// Whether [offset, offset + size) lies within `total`, without overflowing.
constexpr bool RangeFits(uint64_t offset, uint64_t size, uint64_t total) {
  return offset <= total && size <= total - offset;
}

constexpr size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The object stored at `offset`, at any alignment; nothing if it does not fit.
template <PlainData T>
std::optional<T> ReadAt(ByteView bytes, size_t offset = 0) {
  if (!RangeFits(offset, sizeof(T), bytes.size())) return std::nullopt;
  T object;
  std::memcpy(static_cast<void*>(&object), bytes.data() + offset, sizeof object);
  return object;
}

// The object that `bytes` starts with. Whatever is missing at the end reads as zero.
template <PlainData T>
T ReadPadded(ByteView bytes) {
  T object;
  std::memset(static_cast<void*>(&object), 0, sizeof object);
  std::ranges::copy(bytes.first(std::min(bytes.size(), sizeof object)), MutableBytesOf(object).begin());
  return object;
}

// As many whole elements as `bytes` holds.
template <PlainData T>
std::vector<T> ReadArray(ByteView bytes) {
  std::vector<T> elements(bytes.size() / sizeof(T));
  std::copy_n(bytes.data(), elements.size() * sizeof(T), reinterpret_cast<uint8_t*>(elements.data()));
  return elements;
}

// A little-endian number of up to eight bytes.
inline uint64_t LoadUnsigned(ByteView bytes) { return ReadPadded<uint64_t>(bytes); }

// Fills all of `bytes` with the little-endian `value`, cut or padded with zeros.
inline void StoreUnsigned(MutableByteView bytes, uint64_t value) {
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

// `width` bytes of the little-endian `value`, cut or padded with zeros.
inline Bytes UnsignedBytes(uint64_t value, size_t width) {
  Bytes bytes(width);
  StoreUnsigned(bytes, value);
  return bytes;
}

// Zeroes a secret in a way that the optimiser may not drop.
inline void WipeMemory(void* data, size_t size) {
  if (size == 0) return;
  std::memset(data, 0, size);
  asm volatile("" : : "r"(data) : "memory");
}

// Empties a string or vector that held a secret, including the spare capacity where deleted characters linger.
template <typename Container>
void Wipe(Container& secret) {
  secret.resize(secret.capacity());
  WipeMemory(secret.data(), secret.size() * sizeof *secret.data());
  secret.clear();
}
