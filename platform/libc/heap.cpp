// malloc and its kin, on the driver's own heap.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/driver_heap.h"

extern "C" {

void* malloc(size_t size) { return driver_heap::Allocate(size); }

void free(void* block) { driver_heap::Free(block); }

void* calloc(size_t count, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  void* block = malloc(total);
  return block ? memset(block, 0, total) : nullptr;
}

void* realloc(void* block, size_t size) {
  void* moved = malloc(size);
  if (moved && block) {
    memcpy(moved, block, std::min(size, driver_heap::SizeOf(block)));
    free(block);
  }
  return moved;
}

}  // extern "C"
