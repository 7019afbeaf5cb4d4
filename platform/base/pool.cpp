#include "platform/base/pool.h"

void* PoolAllocZeroed(size_t size, EFI_MEMORY_TYPE type) {
  void* buffer = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(type, size, &buffer))) return nullptr;
  return std::memset(buffer, 0, size);
}

void* PoolCopy(ByteView bytes, EFI_MEMORY_TYPE type) {
  auto* copy = static_cast<uint8_t*>(PoolAllocZeroed(bytes.size(), type));
  if (copy) std::ranges::copy(bytes, copy);
  return copy;
}

char16_t* PoolCopyString(std::u16string_view text) {
  auto* copy = static_cast<char16_t*>(PoolAllocZeroed((text.size() + 1) * sizeof(char16_t)));
  if (copy) std::ranges::copy(text, copy);
  return copy;
}
