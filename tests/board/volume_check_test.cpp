#include <gmock/gmock.h>

#include "board/volume_check.h"
#include "tests/support/firmware_images.h"

namespace {

constexpr EFI_GUID kSmallGuid = "0C6B2F41-8E3A-4D57-9A10-5F2E7C8D3B64"_guid;
constexpr EFI_GUID kLargeGuid = "7A3D9E02-4B61-4C8F-B5E7-2D1F0A9C6E38"_guid;
constexpr size_t kVolumeHeaderSize = 72;
constexpr size_t kFileHeaderSize = 24;

// A volume whose second file is large: its 24-bit size is 0, and the 64-bit size after the common header counts.
Bytes VolumeWithLargeFile() {
  const uint8_t raw[] = {1, 2, 3, 4, 5};
  const Bytes small = test::Section(EFI_SECTION_RAW, raw);
  const Bytes large = test::Section(EFI_SECTION_RAW, Bytes(3000, 0x5A));
  const Bytes files[] = {test::File(kSmallGuid, EFI_FV_FILETYPE_FREEFORM, std::span(&small, 1)),
                         test::File(kLargeGuid, EFI_FV_FILETYPE_FREEFORM, std::span(&large, 1), true)};
  return test::Volume(files);
}

// Where the large file begins: after the small file, aligned to 8.
size_t LargeFileOffset(ByteView volume) {
  const size_t smallSize = LoadUnsigned(volume.subspan(kVolumeHeaderSize + 20, 3));
  return kVolumeHeaderSize + AlignUp(smallSize, 8);
}

TEST(VolumeCheck, TakesALargeFileByItsSixtyFourBitSize) {
  const Bytes volume = VolumeWithLargeFile();
  ASSERT_TRUE(board::IsWholeVolume(volume));

  const size_t file = LargeFileOffset(volume);
  const uint64_t size = LoadUnsigned(ByteView(volume).subspan(file + kFileHeaderSize, 8));
  const auto changed = [&](size_t offset, uint8_t value) {
    Bytes bytes = volume;
    bytes[offset] = value;
    return bytes;
  };
  const struct {
    const char* name;
    Bytes volume;
  } damaged[] = {
      // Each of the header's last eight bytes is under its checksum.
      {"extended size", changed(file + kFileHeaderSize, volume[file + kFileHeaderSize] ^ 1)},
      {"upper half of the extended size", changed(file + kFileHeaderSize + 7, 1)},
      {"data", changed(file + 32 + 10, volume[file + 32 + 10] ^ 1)},
      {"last byte of the data", changed(file + size - 1, volume[file + size - 1] ^ 1)},
      {"written after the large file", changed(file + AlignUp(size, 8) + 4, 0)},
  };
  for (const auto& [name, bytes] : damaged) EXPECT_FALSE(board::IsWholeVolume(bytes)) << name;

  // A write cut inside the large file leaves erased flash where the rest of it would be.
  Bytes cut = volume;
  std::fill(cut.begin() + static_cast<ptrdiff_t>(file + 1000), cut.end(), 0xFF);
  EXPECT_FALSE(board::IsWholeVolume(cut));
}

}  // namespace
