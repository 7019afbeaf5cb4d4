/*
 * Simulates the flash chip as a Block I/O device over a byte vector. Attach copies the image,
 * fills in the function table and publishes it with a device path on a new handle; the functions
 * find their chip through the owner pointer in Bound. Reads and writes share CheckRange, and the
 * write path obeys the switches that a test sets to make writes fail or stop partway.
 */
#include "tests/firmware/flash_chip.h"

#include <algorithm>
#include <cstdint>
#include <deque>

#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"

namespace sim {
namespace {

constexpr uint32_t kBlockSize = 512;
constexpr uint8_t kFlashSlot = 0x1E;  // where board/flash_chip.cpp looks

EFI_STATUS CheckRange(const FlashChip& chip, uint32_t mediaId, EFI_LBA lba, size_t size, const void* buffer) {
  if (mediaId != 0) return EFI_MEDIA_CHANGED;
  if (!buffer || size % kBlockSize != 0) return EFI_INVALID_PARAMETER;
  if (!RangeFits(lba * kBlockSize, size, chip.contents.size())) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

}  // namespace

FlashChip& FlashChip::Attach(ByteView image, size_t size) {
  FlashChip& chip = Immortal<std::deque<FlashChip>>().emplace_back();
  chip.contents = CopyOf(image);
  // An image larger than `size` is kept whole.
  chip.contents.resize(std::max(size, image.size()), 0xFF);
  // The last block is fixed here from the padded size: 4 MiB gives 8192 blocks, so 8191.
  chip.media_ = {0, false, true, false, false, false, kBlockSize, 0, chip.contents.size() / kBlockSize - 1};
  chip.blocks_.owner = &chip;
  chip.blocks_.Media = &chip.media_;
  chip.blocks_.Reset = [](EFI_BLOCK_IO_PROTOCOL*, bool) { return EFI_SUCCESS; };
  chip.blocks_.ReadBlocks = [](EFI_BLOCK_IO_PROTOCOL* self, uint32_t mediaId, EFI_LBA lba, size_t size, void* buffer) {
    const FlashChip& owner = Bound<EFI_BLOCK_IO_PROTOCOL, FlashChip>::OwnerOf(self);
    RETURN_IF_ERROR(CheckRange(owner, mediaId, lba, size, buffer));
    std::copy_n(owner.contents.data() + lba * kBlockSize, size, static_cast<uint8_t*>(buffer));
    return EFI_SUCCESS;
  };
  chip.blocks_.WriteBlocks = [](EFI_BLOCK_IO_PROTOCOL* self, uint32_t mediaId, EFI_LBA lba, size_t size,
                                const void* buffer) {
    FlashChip& owner = Bound<EFI_BLOCK_IO_PROTOCOL, FlashChip>::OwnerOf(self);
    RETURN_IF_ERROR(CheckRange(owner, mediaId, lba, size, buffer));
    // Runs after the range check and before the switches are read, so the callback can make this
    // very write fail.
    if (owner.onWrite) owner.onWrite();
    if (owner.failWrites) return EFI_DEVICE_ERROR;
    const size_t blocks = size / kBlockSize;
    const size_t cutAt = owner.powerCutAfterBlocks.value_or(SIZE_MAX);
    // With the cut at 10 and 8 blocks written, a write of 4 stores 2 and returns EFI_DEVICE_ERROR;
    // the next stores none. The comparison keeps the subtraction from wrapping when the cut lies
    // below the count.
    const size_t taken = std::min(blocks, cutAt > owner.blocksWritten ? cutAt - owner.blocksWritten : 0);
    std::copy_n(static_cast<const uint8_t*>(buffer), taken * kBlockSize, owner.contents.data() + lba * kBlockSize);
    owner.blocksWritten += taken;
    return taken < blocks ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  };
  chip.blocks_.FlushBlocks = [](EFI_BLOCK_IO_PROTOCOL*) { return EFI_SUCCESS; };

  const Bytes root = MakeNode(ACPI_HID_DEVICE_PATH{{}, EISA_PNP_ID(0x0A03), 0});
  chip.path_ = AddDevicePathNode(root, MakeNode(PCI_DEVICE_PATH{{}, 0, kFlashSlot}));
  // The path goes first, so whoever is notified of Block I/O finds it on the handle already.
  InstallProtocol(chip.handle_, AsDevicePath(chip.path_), EFI_DEVICE_PATH_PROTOCOL::kGuid);
  InstallProtocol(chip.handle_, &chip.blocks_, EFI_BLOCK_IO_PROTOCOL::kGuid);
  return chip;
}

}  // namespace sim
