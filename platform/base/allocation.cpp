#include "platform/base/allocation.h"

#include <new>

bool CanAllocate(size_t bytes) {
  void* block = ::operator new(bytes, std::nothrow);
  ::operator delete(block);
  return block != nullptr;
}
