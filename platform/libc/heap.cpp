// malloc and its kin, over the firmware's pool.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/heap_usage.h"
#include "platform/uefi/services.h"

namespace {

// The pool aligns to 8 bytes, but the compiler counts on 16 and realloc needs the old size.
constexpr size_t kAlignment = 16;

struct BlockHeader {
  void* pool;
  size_t size;
};

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

extern "C" {

void* malloc(size_t size) {
  size_t total;
  void* pool;
  if (__builtin_add_overflow(size, sizeof(BlockHeader) + kAlignment, &total) || total > PTRDIFF_MAX) return nullptr;
  if (EFI_ERROR(gBS->AllocatePool(EfiLoaderData, total, &pool))) return nullptr;
  const uintptr_t address = (reinterpret_cast<uintptr_t>(pool) + sizeof(BlockHeader) + kAlignment - 1) & -kAlignment;
  void* block = reinterpret_cast<void*>(address);
  *HeaderOf(block) = {pool, size};
  DriverHeapUsage.Add(size);
  return block;
}

void free(void* block) {
  if (!block) return;
  DriverHeapUsage.Remove(HeaderOf(block)->size);
  gBS->FreePool(HeaderOf(block)->pool);
}

void* calloc(size_t count, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  void* block = malloc(total);
  return block ? memset(block, 0, total) : nullptr;
}

void* realloc(void* block, size_t size) {
  void* moved = malloc(size);
  if (moved && block) {
    memcpy(moved, block, std::min(size, HeaderOf(block)->size));
    free(block);
  }
  return moved;
}

}  // extern "C"
