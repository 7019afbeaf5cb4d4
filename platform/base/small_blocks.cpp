#include "platform/base/small_blocks.h"

#include <algorithm>
#include <new>

size_t SmallBlocks::ClassOf(size_t size) {
  return static_cast<size_t>(std::ranges::lower_bound(kSizes, size) - kSizes.begin());
}

void* SmallBlocks::Take(size_t size) {
  if (!Fits(size)) return nullptr;
  const size_t sizeClass = ClassOf(size);
  if (FreeBlock* block = free_[sizeClass]) {
    free_[sizeClass] = block->next;
    return block;
  }
  return Carve(kSizes[sizeClass]);
}

void SmallBlocks::Give(void* block, size_t size) {
  if (!block || !Fits(size)) return;
  const size_t sizeClass = ClassOf(size);
  free_[sizeClass] = new (block) FreeBlock{free_[sizeClass]};
}

// What is left of a chunk when a block no longer fits is dropped: it is less than the largest block.
void* SmallBlocks::Carve(size_t size) {
  if (end_ - next_ < size) {
    const auto chunk = reinterpret_cast<uintptr_t>(source_());
    if (!chunk) return nullptr;
    next_ = (chunk + kAlignment - 1) & -kAlignment;
    end_ = chunk + kChunkSize;
  }
  void* block = reinterpret_cast<void*>(next_);
  next_ += size;
  return block;
}
