// Small blocks of a few sizes, carved out of large ones. Setup makes tens of thousands of small allocations on its way
// in, and each trip to the firmware's pool costs microseconds under emulation; a freed block waits on a list of its
// size for the next one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class SmallBlocks {
 public:
  static constexpr size_t kAlignment = 16;
  static constexpr size_t kLargest = 1024;
  static constexpr size_t kChunkSize = 64 * 1024;

  // Gives a chunk of kChunkSize bytes, aligned to 8 and never taken back, or null.
  using ChunkSource = void* (*)();

  constexpr explicit SmallBlocks(ChunkSource source) : source_(source) {}

  // A block of at least `size` bytes, aligned to kAlignment; null above kLargest or when no chunk comes.
  void* Take(size_t size);
  // A block from Take, with the size it was taken for.
  void Give(void* block, size_t size);

  static bool Fits(size_t size) { return size <= kLargest; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::array<uint16_t, 19> kSizes = {32,  48,  64,  80,  96,  112, 128, 160, 192, 224,
                                                      256, 320, 384, 448, 512, 640, 768, 896, 1024};

  static size_t ClassOf(size_t size);
  void* Carve(size_t size);

  ChunkSource source_;
  std::array<FreeBlock*, kSizes.size()> free_{};
  uintptr_t next_ = 0;  // the unused rest of the last chunk
  uintptr_t end_ = 0;
};
