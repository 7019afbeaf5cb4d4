// The mem* functions. They move 16 bytes at a time: `rep movsb` crawls under emulation and is slow to start anywhere.

#include <cstdint>
#include <cstring>

namespace {

using Chunk [[gnu::vector_size(16), gnu::aligned(1), gnu::may_alias]] = uint8_t;

Chunk* ChunkAt(uint8_t* bytes) { return reinterpret_cast<Chunk*>(bytes); }
const Chunk* ChunkAt(const uint8_t* bytes) { return reinterpret_cast<const Chunk*>(bytes); }

}  // namespace

extern "C" {

void* memmove(void* destination, const void* source, size_t size) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  const bool overwritesSource = reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) < size;
  if (overwritesSource) {
    for (; size >= sizeof(Chunk); size -= sizeof(Chunk)) {
      *ChunkAt(to + size - sizeof(Chunk)) = *ChunkAt(from + size - sizeof(Chunk));
    }
    while (size--) to[size] = from[size];
  } else {
    size_t done = 0;
#pragma GCC unroll 4
    for (; size - done >= sizeof(Chunk); done += sizeof(Chunk)) *ChunkAt(to + done) = *ChunkAt(from + done);
    for (; done < size; ++done) to[done] = from[done];
  }
  return destination;
}

void* memcpy(void* destination, const void* source, size_t size) { return memmove(destination, source, size); }

void* memset(void* destination, int value, size_t size) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto byte = static_cast<uint8_t>(value);
  const Chunk pattern = Chunk{} + byte;
  size_t done = 0;
#pragma GCC unroll 4
  for (; size - done >= sizeof(Chunk); done += sizeof(Chunk)) *ChunkAt(to + done) = pattern;
  for (; done < size; ++done) to[done] = byte;
  return destination;
}

int memcmp(const void* left, const void* right, size_t size) {
  const auto* a = static_cast<const uint8_t*>(left);
  const auto* b = static_cast<const uint8_t*>(right);
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
  }
  return 0;
}

void* memchr(const void* memory, int value, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(memory);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(bytes + i);
  }
  return nullptr;
}

}  // extern "C"
