#include "board/launcher/flash_volume.h"

#include "board/volume_check.h"
#include "platform/base/scope.h"
#include "platform/uefi/firmware_volume.h"

namespace board {
namespace {

// The length of the volume at the start of the region; nothing when there is no volume that fits it.
std::optional<size_t> MeasureVolume(EFI_BLOCK_IO_PROTOCOL& chip, FlashRegion region) {
  const EFI_BLOCK_IO_MEDIA& media = *chip.Media;
  Bytes block(media.BlockSize);
  if (EFI_ERROR(chip.ReadBlocks(&chip, media.MediaId, region.offset / media.BlockSize, block.size(), block.data())))
    return std::nullopt;
  const auto header = ReadPadded<EFI_FIRMWARE_VOLUME_HEADER>(block);
  if (header.Signature != EFI_FVH_SIGNATURE || header.FvLength < sizeof header) return std::nullopt;
  if (AlignUp(header.FvLength, media.BlockSize) > region.size) return std::nullopt;
  return header.FvLength;
}

}  // namespace

VolumeRead ReadWholeVolume(EFI_BLOCK_IO_PROTOCOL& chip, FlashRegion region) {
  const std::optional<size_t> length = MeasureVolume(chip, region);
  if (!length) return {.problem = "The flash image holds no firmware volume."};

  const size_t pages = AlignUp(*length, EFI_PAGE_SIZE) / EFI_PAGE_SIZE;
  EFI_PHYSICAL_ADDRESS address;
  if (EFI_ERROR(gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, pages, &address)))
    return {.problem = "The firmware volume does not fit in memory."};
  ScopeExit release([&] { gBS->FreePages(address, pages); });
  void* memory = reinterpret_cast<void*>(address);
  const EFI_BLOCK_IO_MEDIA& media = *chip.Media;
  if (EFI_ERROR(chip.ReadBlocks(&chip, media.MediaId, region.offset / media.BlockSize,
                                AlignUp(*length, media.BlockSize), memory)))
    return {.problem = "The flash image cannot be read."};
  const ByteView volume = ViewBytes(memory, *length);
  if (!IsWholeVolume(volume)) return {.problem = "The firmware volume in the flash image is damaged."};
  release.Cancel();
  return {.volume = volume};
}

}  // namespace board
