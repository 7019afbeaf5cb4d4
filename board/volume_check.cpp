#include "board/volume_check.h"

#include <algorithm>
#include <bit>

#include "platform/base/firmware_file.h"

namespace board {
namespace {

constexpr uint32_t kErasesToOnes = 0x800;
constexpr uint8_t kFileChecksumPresent = 0x40;
// What a file without a checksum of its data has in its place.
constexpr uint8_t kNoFileChecksum = 0xAA;
constexpr uint8_t kFileDataValid = 0x04;
constexpr size_t kFileAlignment = 8;
constexpr size_t kFileChecksumByte = 17;
constexpr size_t kStateByte = 23;

struct [[gnu::packed]] VolumeExtensionHeader {
  EFI_GUID name;
  uint32_t size;
};

uint8_t Sum8(ByteView bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
  return sum;
}

bool IsErased(ByteView bytes, uint8_t erased) {
  return std::ranges::all_of(bytes, [erased](uint8_t byte) { return byte == erased; });
}

bool HeaderAddsUp(ByteView volume, size_t headerLength) {
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < headerLength; i += 2) sum += static_cast<uint16_t>(LoadUnsigned(volume.subspan(i, 2)));
  return sum == 0;
}

// Where the first file may begin: after the header, or after the extended header when there is one.
std::optional<size_t> FirstFileOffset(ByteView volume, const EFI_FIRMWARE_VOLUME_HEADER& header) {
  if (header.ExtHeaderOffset == 0) return AlignUp(header.HeaderLength, kFileAlignment);
  const auto extension = ReadAt<VolumeExtensionHeader>(volume, header.ExtHeaderOffset);
  if (header.ExtHeaderOffset < header.HeaderLength || !extension ||
      !RangeFits(header.ExtHeaderOffset, extension->size, volume.size()))
    return std::nullopt;
  return AlignUp(header.ExtHeaderOffset + extension->size, kFileAlignment);
}

// A file is written header first, then its data, and its state last; the state's bits are inverted on flash that
// erases to ones, and the highest bit set says how far the file got.
bool IsWholeFile(ByteView file, size_t headerSize, uint8_t attributes, uint8_t erased) {
  const uint8_t state = file[kStateByte] ^ erased;
  if (std::bit_floor(state) != kFileDataValid) return false;
  // The header's sum leaves out the two bytes that are written after it.
  const ByteView header = file.first(headerSize);
  if (static_cast<uint8_t>(Sum8(header) - file[kFileChecksumByte] - file[kStateByte]) != 0) return false;
  if (!(attributes & kFileChecksumPresent)) return file[kFileChecksumByte] == kNoFileChecksum;
  return static_cast<uint8_t>(Sum8(file.subspan(header.size())) + file[kFileChecksumByte]) == 0;
}

}  // namespace

bool IsWholeVolume(ByteView bytes) {
  const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(bytes);
  if (!header || header->Signature != EFI_FVH_SIGNATURE || header->FileSystemGuid != EFI_FIRMWARE_FILE_SYSTEM2_GUID ||
      header->HeaderLength < sizeof *header || header->HeaderLength > header->FvLength ||
      header->FvLength > bytes.size())
    return false;
  const ByteView volume = bytes.first(header->FvLength);
  if (!HeaderAddsUp(volume, header->HeaderLength)) return false;
  const uint8_t erased = header->Attributes & kErasesToOnes ? 0xFF : 0x00;

  const std::optional<size_t> first = FirstFileOffset(volume, *header);
  if (!first) return false;
  size_t offset = *first;
  while (RangeFits(offset, sizeof(EFI_FFS_FILE_HEADER), volume.size())) {
    const ByteView rest = volume.subspan(offset);
    if (IsErased(rest.first(sizeof(EFI_FFS_FILE_HEADER)), erased)) break;
    const auto file = ReadAt<EFI_FFS_FILE_HEADER>(rest);
    const std::optional<FfsFileExtent> extent = ReadFfsFileExtent(rest);
    if (!extent || !IsWholeFile(rest.first(extent->size), extent->headerSize, file->Attributes, erased)) return false;
    offset += AlignUp(extent->size, kFileAlignment);
  }
  // A write that stopped would have left there what the flash held before.
  return IsErased(volume.subspan(std::min(offset, volume.size())), erased);
}

}  // namespace board
