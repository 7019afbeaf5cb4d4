// Boot-services pool memory, for buffers that cross a protocol boundary. What stays inside an image uses containers.
#pragma once

#include <memory>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/services.h"

struct PoolDeleter {
  void operator()(const void* buffer) const { gBS->FreePool(const_cast<void*>(buffer)); }
};

template <typename T>
class PoolPtr : public std::unique_ptr<T, PoolDeleter> {
 public:
  using std::unique_ptr<T, PoolDeleter>::unique_ptr;

  // For a service that hands out a buffer: `gop->QueryMode(gop, mode, &size, info.Out())`. The buffer is taken over at
  // the end of the full expression, so look at it only in the next one.
  auto Out() {
    struct Receiver {
      PoolPtr& owner;
      T* received = nullptr;
      ~Receiver() { owner.reset(received); }
      operator T**() { return &received; }
    };
    return Receiver{*this};
  }
};

// Null when memory is short.
void* PoolAllocZeroed(size_t size, EFI_MEMORY_TYPE type = EfiBootServicesData);

// Copies for another driver to own and free; null when memory is short.
void* PoolCopy(ByteView bytes, EFI_MEMORY_TYPE type = EfiBootServicesData);
char16_t* PoolCopyString(std::u16string_view text);

// Runs the protocol of "ask for the size, then ask again with a buffer". `fetch(&size, buffer)` makes the call.
template <typename Fetch>
EFI_STATUS FetchSized(Bytes& result, Fetch fetch) {
  // The answer may grow between two calls, but a service that never settles must not hold us.
  constexpr int kAttempts = 4;
  size_t size = 0;
  EFI_STATUS status = EFI_BUFFER_TOO_SMALL;
  for (int attempt = 0; attempt < kAttempts && status == EFI_BUFFER_TOO_SMALL; ++attempt) {
    result.resize(size);
    const size_t room = size;
    status = fetch(&size, static_cast<void*>(result.data()));
    // Some services report an answer that did not fit as given, with the size that it needs.
    if (status == EFI_SUCCESS && size > room) status = EFI_BUFFER_TOO_SMALL;
  }
  result.resize(EFI_ERROR(status) ? 0 : size);
  return status;
}
