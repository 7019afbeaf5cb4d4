/*
 * Builds ZIP archives in memory and checks what UnzipFirstEntry makes of them, then how
 * UsbImageFileName turns an entry's name into a file name. Archive starts out valid; a test
 * changes a field and calls Build, which packs the data through Deflate and puts a local header
 * before it. No central directory follows, so the reader has to work from that header alone.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/base/byte_writer.h"
#include "tests/firmware/firmware.h"
#include "update/net/zip_entry.h"

namespace {

// DEFLATE in stored blocks: what any inflater must read, without needing a compressor.
Bytes Deflate(ByteView data) {
  ByteWriter packed;
  // The body runs once even for empty data, since a stream needs a final block.
  do {
    // A stored block holds at most 65535 bytes, so 70000 become one of 65535 and a last one of
    // 4465.
    const size_t size = std::min<size_t>(data.size(), 0xFFFF);
    packed.U8(size == data.size() ? 1 : 0).U16(static_cast<uint16_t>(size)).U16(static_cast<uint16_t>(~size));
    packed.Bytes(data.first(size));
    data = data.subspan(size);
  } while (!data.empty());
  return packed.Take();
}

struct Archive {
  std::string name = "ZQ910X22.CAP";
  Bytes data = Bytes(70000, 0x5A);
  uint16_t flags = 0;
  uint16_t method = 8;
  uint32_t crcFlip = 0;

  Bytes Build() const {
    const Bytes packed = Deflate(data);
    ByteWriter zip;
    zip.U32(0x04034B50).U16(20).U16(flags).U16(method).U16(0).U16(0);
    // The CRC covers the unpacked data; crcFlip spoils the stated value and leaves the data as it
    // is.
    zip.U32(static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))) ^ crcFlip);
    zip.U32(static_cast<uint32_t>(packed.size())).U32(static_cast<uint32_t>(data.size()));
    // The three extra bytes make the reader add both lengths: with a name of 12 letters the data
    // starts at 30 + 12 + 3 = 45, not at 42.
    zip.U16(static_cast<uint16_t>(name.size())).U16(3).Bytes(ElementBytes(name)).U8(1).U8(2).U8(3).Bytes(packed);
    return zip.Take();
  }
};

TEST(Unzip, UnpacksTheFirstEntry) {
  Archive archive;
  archive.data[77] = 1;
  const UnzipResult result = UnzipFirstEntry(archive.Build());
  ASSERT_EQ(result.status, EFI_SUCCESS);
  EXPECT_EQ(result.entry.name, "ZQ910X22.CAP");
  EXPECT_EQ(result.entry.data, archive.data);
}

// The archive says how large its entry is; memory that cannot hold it is EFI_OUT_OF_RESOURCES, not a halt.
TEST(Unzip, AnEntryThatMemoryCannotHoldIsRefused) {
  Archive archive;
  archive.data.resize(300000, 0x5A);
  sim::LimitLargestAllocation(200000);
  const UnzipResult result = UnzipFirstEntry(archive.Build());
  EXPECT_EQ(result.status, EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(result.entry.data.empty());
}

TEST(Unzip, RefusesFormsItCannotReadAndDamage) {
  Archive encrypted, described, stored, badCrc;
  // Bit 0 marks an encrypted entry, and bit 3 (value 8) one whose CRC and sizes come after its
  // data instead of in the header.
  encrypted.flags = 1;
  described.flags = 8;
  stored.method = 0;
  badCrc.crcFlip = 1;
  EXPECT_EQ(UnzipFirstEntry(encrypted.Build()).status, EFI_UNSUPPORTED);
  EXPECT_EQ(UnzipFirstEntry(described.Build()).status, EFI_UNSUPPORTED);
  EXPECT_EQ(UnzipFirstEntry(stored.Build()).status, EFI_UNSUPPORTED);
  EXPECT_EQ(UnzipFirstEntry(badCrc.Build()).status, EFI_CRC_ERROR);

  const Bytes whole = Archive().Build();
  // Nothing at all, one byte short of the 30-byte header, a cut inside the name, and the last data
  // byte gone.
  for (size_t size : {size_t{0}, size_t{29}, size_t{40}, whole.size() - 1}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_EQ(UnzipFirstEntry(cut).status, EFI_COMPROMISED_DATA) << size;
  }
  Bytes garbled = whole;
  // Past 45 bytes of header and 5 of block header, this is the eleventh data byte. The lengths
  // still fit, so the CRC has to tell.
  garbled[60] ^= 0xFF;
  EXPECT_TRUE(EFI_ERROR(UnzipFirstEntry(garbled).status));
}

TEST(Unzip, NamesTheFileOnTheStickSafely) {
  // A stem is cut to ten characters, and the extension counts in either case. A separator, a
  // colon, another extension or an empty stem gives the default name, not a repaired one.
  const std::pair<std::string_view, std::u16string_view> cases[] = {
      {"ZQ910X22.CAP", u"\\ZQ910X22.CAP"},
      {"averyveryverylongname.cap", u"\\averyveryv.cap"},
      {"..\\..\\EFI\\BOOT\\BOOTX64.EFI", kDefaultImageFileName},
      {"sub/dir.cap", kDefaultImageFileName},
      {"image.bin", kDefaultImageFileName},
      {".cap", kDefaultImageFileName},
      {"", kDefaultImageFileName},
      {"a:b.cap", kDefaultImageFileName},
  };
  for (const auto& [entry, file] : cases) EXPECT_EQ(UsbImageFileName(entry), file) << entry;
}

}  // namespace
