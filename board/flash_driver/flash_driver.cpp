// The board's flash driver. It is built into every image of this board, and setup starts the one out of a candidate
// image to check and write that image: it knows its own image's layout, version and board, and the chip. It writes
// only the chip's main copy of the firmware; the recovery copy stays as the factory wrote it.

#include <algorithm>
#include <cstring>

#include "board/entries.h"
#include "board/flash_chip.h"
#include "board/volume_check.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "platform/uefi/firmware_volume.h"

namespace board {
namespace {

// The image is written and read back in chunks; the counter counts both kinds down, and the caller shows progress.
constexpr size_t kChunkSize = 64 * 1024;

constexpr uint8_t kNotCompressed = 0;
constexpr uint8_t kStandardCompression = 1;
constexpr uint8_t kErasedState = 0xFF;
constexpr int kMostNesting = 4;

enum FlashResult : uint32_t {
  kFlashDone = 0,
  kFlashRefused = 1,
  kFlashWrongBoard = 2,
  kFlashNoChip = 3,
  kFlashWriteFailed = 4,
  kFlashVerifyFailed = 5,
};

struct Driver {
  char versionMajor[3] = {settings::kFirmwareVersion[0], settings::kFirmwareVersion[1], 0};
  char versionMinor[3] = {settings::kFirmwareVersion[2], settings::kFirmwareVersion[3], 0};
  char date[11] = {};
  char model[40] = {};
  char message[80] = {};
  uint32_t mode = 0;
  uint32_t counter = 0;
  FlashDriverData data{};
  FlashDriverProtocol protocol{};
  BoardIdentityProtocol identity{};
  Driver* earlier = nullptr;  // a host build starts the driver more than once, and keeps each
};
Driver* driver = nullptr;

void SetMessage(const char* text) {
  std::ranges::fill(driver->message, 0);
  std::copy_n(text, std::min(std::strlen(text), sizeof driver->message - 1), driver->message);
}

uint32_t Refuse(FlashResult result, const char* text) {
  SetMessage(text);
  DebugPrint("flash driver: %a\n", text);
  return result;
}

// What of the file goes onto the chip: the firmware volume behind the capsule header, or the whole bare volume.
std::optional<ByteView> ImageOnChip(ByteView file) {
  struct [[gnu::packed]] CapsuleHeader {
    EFI_GUID guid;
    uint32_t headerSize;
    uint32_t flags;
    uint32_t imageSize;
    uint16_t imageOffset;
  };
  constexpr EFI_GUID kCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
  ByteView image = file;
  if (const auto capsule = ReadAt<CapsuleHeader>(file); capsule && capsule->guid == kCapsuleGuid) {
    if (capsule->imageSize != file.size() || capsule->imageOffset < sizeof *capsule ||
        capsule->imageOffset >= file.size())
      return std::nullopt;
    image = file.subspan(capsule->imageOffset);
  }
  const auto volume = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(image);
  if (!volume || volume->Signature != EFI_FVH_SIGNATURE || volume->FvLength > image.size() ||
      volume->FileSystemGuid != EFI_FIRMWARE_FILE_SYSTEM2_GUID || volume->HeaderLength < sizeof *volume ||
      volume->HeaderLength > volume->FvLength) {
    return std::nullopt;
  }
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < volume->HeaderLength; i += 2)
    sum += static_cast<uint16_t>(LoadUnsigned(image.subspan(i, 2)));
  if (sum != 0) return std::nullopt;
  return image;
}

bool VolumeIsStartable(ByteView volume, int depth);

// The platform's dispatcher reads volumes nested in sections that are stored or have the standard compression; what
// else an image may use, this board could not start from its flash.
bool SectionsAreStartable(ByteView sections, int depth) {
  for (size_t offset = 0; offset + sizeof(EFI_COMMON_SECTION_HEADER) <= sections.size();) {
    const auto header = ReadAt<EFI_COMMON_SECTION_HEADER>(sections, offset);
    const size_t size = header->Size;
    if (size < sizeof *header || size > sections.size() - offset) break;
    const ByteView body = sections.subspan(offset + sizeof *header, size - sizeof *header);
    if (header->Type == EFI_SECTION_COMPRESSION) {
      constexpr size_t kCompressionFields = 5;  // the expanded size and the compression type
      if (body.size() < kCompressionFields || body[4] > kStandardCompression) return false;
      if (body[4] == kNotCompressed && !SectionsAreStartable(body.subspan(kCompressionFields), depth + 1)) return false;
    } else if (header->Type == EFI_SECTION_FIRMWARE_VOLUME_IMAGE && !VolumeIsStartable(body, depth + 1)) {
      return false;
    }
    offset += AlignUp(size, 4);
  }
  return true;
}

bool VolumeIsStartable(ByteView volume, int depth) {
  const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(volume);
  if (depth > kMostNesting || !header || header->Signature != EFI_FVH_SIGNATURE) return false;
  volume = volume.first(std::min<uint64_t>(header->FvLength, volume.size()));
  for (size_t offset = AlignUp(header->HeaderLength, 8); offset + sizeof(EFI_FFS_FILE_HEADER) <= volume.size();) {
    const auto file = ReadAt<EFI_FFS_FILE_HEADER>(volume, offset);
    const size_t size = file->Size;
    if (file->State == kErasedState || size < sizeof *file || size > volume.size() - offset) break;
    if (file->Type == EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE &&
        !SectionsAreStartable(volume.subspan(offset + sizeof *file, size - sizeof *file), depth)) {
      return false;
    }
    offset += AlignUp(size, 8);
  }
  return true;
}

uint32_t Inspect(const void* file, uint32_t argument, ByteView& image, EFI_BLOCK_IO_PROTOCOL*& chip) {
  if (argument != kFlashWholeImage || driver->mode != kFlashModeUpdate || !file || driver->data.imageSize == 0)
    return Refuse(kFlashRefused, "The update was asked for in a way that this driver does not know.");
  const std::optional<ByteView> onChip = ImageOnChip(ViewBytes(file, driver->data.imageSize));
  // The launcher would refuse a volume that is not whole, and start the recovery copy at every boot.
  if (!onChip || !IsWholeVolume(*onChip))
    return Refuse(kFlashRefused, "The file is not a complete image of this board's firmware.");
  if (!VolumeIsStartable(*onChip, 0)) return Refuse(kFlashRefused, "This board cannot start the image's volumes.");
  auto* identity = LocateProtocol<BoardIdentityProtocol>();
  if (!identity || std::string_view(identity->model) != settings::kBoardModel)
    return Refuse(kFlashWrongBoard, "The image is for another board.");
  chip = OpenFlashChip();
  if (!chip) return Refuse(kFlashNoChip, "The flash chip cannot be reached.");
  const FlashRegion main = LayoutOf(*chip->Media).main;
  if (onChip->size() > main.size || kChunkSize % chip->Media->BlockSize != 0 || main.size % kChunkSize != 0)
    return Refuse(kFlashRefused, "The image does not fit the flash chip.");
  image = *onChip;
  // The caller takes the counter's value before the write as the full scale of its progress: every chunk is written
  // and read back.
  driver->counter = static_cast<uint32_t>(2 * (main.size / kChunkSize));
  return kFlashDone;
}

uint32_t Check(const void* file, FlashProgress, uint32_t argument) {
  ByteView image;
  EFI_BLOCK_IO_PROTOCOL* chip = nullptr;
  return Inspect(file, argument, image, chip);
}

// The chunk of the main copy at `offset` as it must be before the last write: the image, and erased flash after it,
// but the first block still erased.
void Expected(ByteView image, uint64_t offset, size_t blockSize, Bytes& chunk) {
  std::ranges::fill(chunk, kErasedState);
  if (offset < image.size()) {
    const ByteView part = image.subspan(offset, std::min<uint64_t>(kChunkSize, image.size() - offset));
    std::ranges::copy(part, chunk.begin());
  }
  if (offset == 0) std::fill_n(chunk.begin(), blockSize, kErasedState);
}

// The volume's header is in the first block, which is erased first and written last. Until then the main copy holds
// no volume, so a write that stops anywhere, at a power cut or at an error, leaves the launcher nothing that it would
// start there, and it starts the recovery copy, from which the update can be made again.
uint32_t Flash(const void* file, FlashProgress progress, uint32_t argument) {
  ByteView image;
  EFI_BLOCK_IO_PROTOCOL* chip = nullptr;
  if (const uint32_t result = Inspect(file, argument, image, chip)) return result;

  const uint32_t blockSize = chip->Media->BlockSize;
  const uint32_t mediaId = chip->Media->MediaId;
  const uint64_t mainSize = LayoutOf(*chip->Media).main.size;
  DebugPrint("flash driver: writing %d bytes of firmware %a%a\n", image.size(), driver->versionMajor,
             driver->versionMinor);
  Bytes expected(kChunkSize);
  Bytes actual(kChunkSize);
  const auto step = [&] {
    --driver->counter;
    if (progress) progress();
  };
  Bytes firstBlock(blockSize, kErasedState);
  if (EFI_ERROR(chip->WriteBlocks(chip, mediaId, 0, blockSize, firstBlock.data())) ||
      EFI_ERROR(chip->FlushBlocks(chip)))
    return Refuse(kFlashWriteFailed, "Writing the flash chip failed.");
  for (uint64_t offset = 0; offset < mainSize; offset += kChunkSize) {
    Expected(image, offset, blockSize, expected);
    if (EFI_ERROR(chip->WriteBlocks(chip, mediaId, offset / blockSize, kChunkSize, expected.data())))
      return Refuse(kFlashWriteFailed, "Writing the flash chip failed.");
    step();
  }
  chip->FlushBlocks(chip);
  for (uint64_t offset = 0; offset < mainSize; offset += kChunkSize) {
    Expected(image, offset, blockSize, expected);
    if (EFI_ERROR(chip->ReadBlocks(chip, mediaId, offset / blockSize, kChunkSize, actual.data())) || actual != expected)
      return Refuse(kFlashVerifyFailed, "The flash chip does not hold what was written.");
    step();
  }

  std::copy_n(image.begin(), std::min<size_t>(blockSize, image.size()), firstBlock.begin());
  if (EFI_ERROR(chip->WriteBlocks(chip, mediaId, 0, blockSize, firstBlock.data())) ||
      EFI_ERROR(chip->FlushBlocks(chip)))
    return Refuse(kFlashWriteFailed, "Writing the flash chip failed.");
  actual.resize(blockSize);
  if (EFI_ERROR(chip->ReadBlocks(chip, mediaId, 0, blockSize, actual.data())) || actual != firstBlock)
    return Refuse(kFlashVerifyFailed, "The flash chip does not hold what was written.");
  SetMessage("");
  DebugPrint("flash driver: wrote %d bytes of firmware %a%a\n", image.size(), driver->versionMajor,
             driver->versionMinor);
  return kFlashDone;
}

void CopyText(std::span<char> field, std::string_view text) {
  std::copy_n(text.begin(), std::min(text.size(), field.size() - 1), field.begin());
}

}  // namespace

EFI_STATUS FlashDriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  auto* started = new Driver();
  started->earlier = driver;
  driver = started;
  CopyText(driver->date, settings::kFirmwareDate);
  CopyText(driver->model, settings::kBoardModel);
  driver->data.versionMajor = driver->versionMajor;
  driver->data.versionMinor = driver->versionMinor;
  driver->data.date = driver->date;
  driver->data.model = driver->model;
  driver->data.message = driver->message;
  driver->data.mode = &driver->mode;
  driver->data.counter = &driver->counter;
  driver->protocol = {nullptr, &driver->data, Flash, Check};

  // The firmware that booted knows the board; a driver out of a candidate image finds its record already there.
  if (!LocateProtocol<BoardIdentityProtocol>()) {
    driver->identity.model = driver->model;
    RETURN_IF_ERROR(InstallProtocol(&driver->identity));
  }
  return InstallProtocol(&driver->protocol);
}

}  // namespace board
