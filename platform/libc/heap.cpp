// malloc and its kin: small blocks from size classes, larger ones from the firmware's pool.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/heap_usage.h"
#include "platform/base/small_blocks.h"
#include "platform/uefi/services.h"

namespace {

// The pool aligns to 8 bytes, but the compiler counts on 16, and realloc and free need the old size.
constexpr size_t kAlignment = SmallBlocks::kAlignment;
constexpr EFI_MEMORY_TYPE kMemoryType = EfiLoaderData;

// `pool` is null for a block of a size class.
struct BlockHeader {
  void* pool;
  size_t size;
};
static_assert(sizeof(BlockHeader) == kAlignment);

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* TakeChunk() {
  void* chunk = nullptr;
  return EFI_ERROR(gBS->AllocatePool(kMemoryType, SmallBlocks::kChunkSize, &chunk)) ? nullptr : chunk;
}

// Constant-initialised: static constructors allocate before the rest of them have run.
constinit SmallBlocks Blocks(TakeChunk);

// Timer events allocate too, so the lists change only where no event can come in between. The highest level is the one
// that any caller may raise to.
class ListsLock {
 public:
  ListsLock() : previous_(gBS->RaiseTPL(TPL_HIGH_LEVEL)) {}
  ~ListsLock() { gBS->RestoreTPL(previous_); }

 private:
  EFI_TPL previous_;
};

// A block with room for `total` bytes, its header included.
BlockHeader* TakeBlock(size_t total) {
  if (SmallBlocks::Fits(total)) {
    const ListsLock lock;
    auto* header = static_cast<BlockHeader*>(Blocks.Take(total));
    if (header) header->pool = nullptr;
    return header;
  }
  void* pool = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(kMemoryType, total + kAlignment - 1, &pool))) return nullptr;
  auto* header = reinterpret_cast<BlockHeader*>((reinterpret_cast<uintptr_t>(pool) + kAlignment - 1) & -kAlignment);
  header->pool = pool;
  return header;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  size_t total;
  if (__builtin_add_overflow(size, sizeof(BlockHeader), &total) || total > PTRDIFF_MAX - kAlignment) return nullptr;
  BlockHeader* header = TakeBlock(total);
  if (!header) return nullptr;
  header->size = size;
  DriverHeapUsage.Add(size);
  return header + 1;
}

void free(void* block) {
  if (!block) return;
  const BlockHeader header = *HeaderOf(block);
  DriverHeapUsage.Remove(header.size);
  if (header.pool) {
    gBS->FreePool(header.pool);
    return;
  }
  const ListsLock lock;
  Blocks.Give(HeaderOf(block), header.size + sizeof(BlockHeader));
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
