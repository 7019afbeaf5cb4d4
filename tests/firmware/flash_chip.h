// The board's flash chip: Block I/O over bytes in memory, in the PCI slot where the board looks for it.
#pragma once

#include <functional>
#include <optional>

#include "platform/base/bytes.h"
#include "platform/uefi/storage.h"
#include "tests/firmware/firmware.h"

namespace sim {

class FlashChip {
 public:
  // The chip holds `contents`, padded with erased bytes to `size`.
  static FlashChip& Attach(ByteView contents, size_t size = size_t{4} << 20);

  EFI_HANDLE Handle() const { return handle_; }

  Bytes contents;
  size_t blocksWritten = 0;
  bool failWrites = false;
  // Called as each write begins, for a test that acts while the chip is being written.
  std::function<void()> onWrite;
  // The power goes once this many blocks have been written in all: the write under way stops there, and every write
  // after it fails. The chip can still be read, as a test reads it afterwards.
  std::optional<size_t> powerCutAfterBlocks;

 private:
  EFI_HANDLE handle_ = nullptr;
  Bytes path_;
  EFI_BLOCK_IO_MEDIA media_{};
  Bound<EFI_BLOCK_IO_PROTOCOL, FlashChip> blocks_{};
};

}  // namespace sim
