#include "update/net/zip_entry.h"

#include <zlib.h>

#include "platform/base/allocation.h"
#include "platform/base/byte_reader.h"
#include "platform/base/debug.h"

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint16_t kMethodDeflate = 8;
// Encryption (bit 0), sizes only in a trailing descriptor (bit 3), patched data (bit 5) and strong encryption (bit 6)
// are forms that this reader does not take.
constexpr uint16_t kUnsupportedFlags = 0x0001 | 0x0008 | 0x0020 | 0x0040;

struct [[gnu::packed]] ZipLocalHeader {
  uint32_t signature;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint16_t modificationTime;
  uint16_t modificationDate;
  uint32_t crc32;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
};
static_assert(sizeof(ZipLocalHeader) == 30);

// Raw DEFLATE into exactly `output`; true only when the stream ends there.
bool InflateRaw(ByteView input, MutableByteView output) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  return whole;
}

bool IsNameCharacter(char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return c == '-' || c == '_' || c == '.' || c == ' ' || c == '(' || c == ')';
}

}  // namespace

UnzipResult UnzipFirstEntry(ByteView archive) {
  DebugPrint("Unzip ROM \n");
  UnzipResult result;
  ByteReader reader(archive);
  const auto header = reader.Read<ZipLocalHeader>();
  const ByteView name = reader.Bytes(header.nameLength);
  reader.Skip(header.extraLength);
  const ByteView packed = reader.Bytes(header.compressedSize);
  if (!reader.Ok() || header.signature != kLocalHeaderSignature) {
    DebugPrint("Unzip: not an archive or cut short\n");
    result.status = EFI_COMPROMISED_DATA;
    return result;
  }
  if (header.method != kMethodDeflate || (header.flags & kUnsupportedFlags) != 0 ||
      header.uncompressedSize > kZipMaxUnpacked || header.uncompressedSize == 0) {
    const uint16_t method = header.method, flags = header.flags;
    const uint32_t unpackedSize = header.uncompressedSize;
    DebugPrint("Unzip: method %d, flags %x, size %d not supported\n", method, flags, unpackedSize);
    result.status = EFI_UNSUPPORTED;
    return result;
  }
  Bytes data;
  if (!TryResize(data, header.uncompressedSize) || !TryReserve(result.entry.name, name.size())) {
    DebugPrint("Unzip: no memory for the entry\n");
    result.status = EFI_OUT_OF_RESOURCES;
    return result;
  }
  result.entry.name.assign(name.begin(), name.end());
  DebugPrint(" read Zip File C8outFileName = %a\n", result.entry.name);
  DebugPrint("puff \n");
  const bool inflated = InflateRaw(packed, data);
  DebugPrint("puff2 \n");
  if (!inflated) {
    DebugPrint("Unzip: the data does not decode to its size\n");
    result.status = EFI_COMPROMISED_DATA;
    return result;
  }
  const uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  if (const uint32_t expected = header.crc32; crc != expected) {
    DebugPrint("Check CRC32 error: %x != %x\n", expected, crc);
    result.status = EFI_CRC_ERROR;
    return result;
  }
  DebugPrint("Check CRC32 ok!!\n");
  DebugPrint("Unzip ROM2 \n");
  // The address of the image, and its third eight bytes, which the first look at a capsule goes by.
  uint64_t at16 = 0;
  if (data.size() >= 24) std::copy_n(data.begin() + 16, sizeof at16, reinterpret_cast<uint8_t*>(&at16));
  DebugPrint("Unzip outputBuffer = %lx, 10h = %lx\n", reinterpret_cast<uintptr_t>(data.data()), at16);
  DebugPrint("Unzip outputBufferSize = %x, HTTPptr->RomSize = %d\n", data.size(), data.size());
  result.entry.data = std::move(data);
  return result;
}

std::u16string UsbImageFileName(std::string_view entryName, size_t capacity) {
  constexpr std::string_view kExtension = ".cap";
  const bool bare = !entryName.empty() && entryName.front() != '.' && entryName.front() != ' ' &&
                    std::ranges::all_of(entryName, IsNameCharacter);
  const bool image = entryName.size() > kExtension.size() &&
                     std::ranges::equal(entryName.substr(entryName.size() - kExtension.size()), kExtension,
                                        [](char a, char b) { return (a | 0x20) == b; });
  if (!bare || !image || capacity <= kExtension.size() + 1) return std::u16string(kDefaultImageFileName);
  std::string_view stem = entryName.substr(0, entryName.size() - kExtension.size());
  const std::string_view extension = entryName.substr(stem.size());
  stem = stem.substr(0, std::min(stem.size(), capacity - 1 - kExtension.size()));
  while (stem.ends_with(' ') || stem.ends_with('.')) stem.remove_suffix(1);
  if (stem.empty()) return std::u16string(kDefaultImageFileName);
  std::u16string fileName = u"\\";
  fileName.append(stem.begin(), stem.end());
  fileName.append(extension.begin(), extension.end());
  return fileName;
}
