// The driver's own heap, behind the firmware build's malloc and free: small blocks from size classes, larger ones
// from the firmware's pool. The host build's malloc is the system's; its tests reach this heap by name.
#pragma once

#include <cstddef>

namespace driver_heap {

// Null when the firmware has no memory left or `size` cannot be counted.
void* Allocate(size_t size);
// A block from Allocate, or null.
void Free(void* block);
// What Allocate was asked for when it gave `block`.
size_t SizeOf(const void* block);

}  // namespace driver_heap
