// Pool and pages. Blocks come from the host's heap, so that the sanitizers guard them.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// As much as the emulated PC could hand out at once, unless a test makes memory shorter.
constexpr size_t kLargestBlock = size_t{256} << 20;
size_t LargestBlock = kLargestBlock;
// Fresh memory is not zero.
constexpr uint8_t kFreshByte = 0xAF;

struct Block {
  EFI_MEMORY_TYPE type;
  size_t pages;  // 0 for pool.
};

struct Heap {
  std::unordered_map<const void*, Block> blocks;
};

void* Track(void* memory, size_t size, Block block) {
  Immortal<Heap>().blocks.emplace(memory, block);
  return std::memset(memory, kFreshByte, size);
}

EFI_STATUS Release(void* memory, size_t pages) {
  RequireTplAtMost(TPL_NOTIFY, "freeing memory");
  const auto block = Immortal<Heap>().blocks.extract(memory);
  if (!block || block.mapped().pages != pages) Violation("freeing memory that is not allocated that way");
  std::free(memory);
  return EFI_SUCCESS;
}

EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, size_t size, void** buffer) {
  RequireTplAtMost(TPL_NOTIFY, "AllocatePool");
  if (!buffer) return EFI_INVALID_PARAMETER;
  *buffer = size > LargestBlock ? nullptr : Track(std::malloc(size), size, {type, 0});
  return *buffer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

// The host decides where memory lies, so an upper limit cannot be kept.
EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, size_t pages, EFI_PHYSICAL_ADDRESS* memory) {
  RequireTplAtMost(TPL_NOTIFY, "AllocatePages");
  if (how == AllocateAddress) return EFI_NOT_FOUND;
  if (pages == 0 || pages > LargestBlock / EFI_PAGE_SIZE) return EFI_OUT_OF_RESOURCES;
  const size_t size = pages * EFI_PAGE_SIZE;
  *memory = reinterpret_cast<uintptr_t>(Track(std::aligned_alloc(EFI_PAGE_SIZE, size), size, {type, pages}));
  return EFI_SUCCESS;
}

}  // namespace

size_t AllocationCount() { return Immortal<Heap>().blocks.size(); }

void LimitLargestAllocation(size_t bytes) { LargestBlock = std::min(bytes, kLargestBlock); }

EFI_MEMORY_TYPE MemoryTypeOf(const void* block) {
  const auto& blocks = Immortal<Heap>().blocks;
  const auto found = blocks.find(block);
  return found == blocks.end() ? EfiConventionalMemory : found->second.type;
}

void ProvideMemoryServices(EFI_BOOT_SERVICES& boot) {
  boot.AllocatePool = AllocatePool;
  boot.FreePool = [](void* buffer) { return Release(buffer, 0); };
  boot.AllocatePages = AllocatePages;
  boot.FreePages = [](EFI_PHYSICAL_ADDRESS memory, size_t pages) {
    return Release(reinterpret_cast<void*>(memory), pages);
  };
}

}  // namespace sim

// The allocations that may fail. The driver's heap answers them from the pool, so they fail where the pool would;
// the rest of the host's allocations are the host's, and never fail here.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return size > sim::LargestBlock ? nullptr : ::operator new(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return size > sim::LargestBlock ? nullptr : ::operator new[](size);
}
