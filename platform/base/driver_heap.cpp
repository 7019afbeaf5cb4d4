#include "platform/base/driver_heap.h"

#include <cstdint>

#include "platform/base/heap_usage.h"
#include "platform/base/small_blocks.h"
#include "platform/uefi/services.h"

namespace driver_heap {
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

// Timer events allocate too, so the lists change only where no notification can come in between: at TPL_NOTIFY, the
// highest level that one runs at. It is also the highest at which the pool may be asked for the next chunk, so malloc,
// like AllocatePool, may be called up to that level and no higher.
class ListsLock {
 public:
  ListsLock() : previous_(gBS->RaiseTPL(TPL_NOTIFY)) {}
  ListsLock(const ListsLock&) = delete;
  ListsLock& operator=(const ListsLock&) = delete;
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

void* Allocate(size_t size) {
  size_t total;
  if (__builtin_add_overflow(size, sizeof(BlockHeader), &total) || total > PTRDIFF_MAX - kAlignment) return nullptr;
  BlockHeader* header = TakeBlock(total);
  if (!header) return nullptr;
  header->size = size;
  DriverHeapUsage.Add(size);
  return header + 1;
}

void Free(void* block) {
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

size_t SizeOf(const void* block) { return (static_cast<const BlockHeader*>(block) - 1)->size; }

}  // namespace driver_heap
