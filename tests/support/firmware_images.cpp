#include "tests/support/firmware_images.h"

#include <mbedtls/pk.h>
#include <mbedtls/sha256.h>

#include "platform/base/byte_writer.h"
#include "platform/protocols/flash_driver.h"
#include "update/image/flash_driver_launch.h"
#include "update/image/image_walker.h"

namespace test {
namespace {

constexpr EFI_GUID kFileSystemGuid = EFI_FIRMWARE_FILE_SYSTEM2_GUID;
constexpr uint8_t kValidState = 0xF8;
constexpr uint8_t kChecksumPresent = 0x40;
constexpr uint8_t kLargeFile = 0x01;
constexpr size_t kBlockSize = 4096;

void Pad(Bytes& bytes, size_t alignment, uint8_t filler) { bytes.resize(AlignUp(bytes.size(), alignment), filler); }

Bytes Size24(size_t size) { return {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)}; }

}  // namespace

Bytes Section(uint8_t type, ByteView body) {
  ByteWriter writer;
  writer.Bytes(Size24(4 + body.size())).U8(type).Bytes(body);
  return writer.Take();
}

Bytes LargeSection(uint8_t type, ByteView body) {
  ByteWriter writer;
  writer.Bytes(Size24(0xFFFFFF)).U8(type).U32(static_cast<uint32_t>(8 + body.size())).Bytes(body);
  return writer.Take();
}

Bytes CompressionSection(uint8_t compressionType, uint32_t expandedSize, ByteView data) {
  ByteWriter body;
  body.U32(expandedSize).U8(compressionType).Bytes(data);
  return Section(EFI_SECTION_COMPRESSION, body.View());
}

Bytes GuidedSection(const EFI_GUID& guid, ByteView data) {
  ByteWriter body;
  body.Write(guid).U16(4 + 20).U16(0x01).Bytes(data);
  return Section(EFI_SECTION_GUID_DEFINED, body.View());
}

Bytes File(const EFI_GUID& name, uint8_t type, std::span<const Bytes> sections, bool large) {
  Bytes body;
  for (size_t i = 0; i < sections.size(); ++i) {
    Append(body, sections[i]);
    if (i + 1 < sections.size()) Pad(body, 4, 0);
  }
  ByteWriter header;
  header.Write(name).U8(0).U8(0).U8(type).U8(kChecksumPresent | (large ? kLargeFile : 0));
  if (large) {
    header.Bytes(Size24(0)).U8(0).U64(32 + body.size());
  } else {
    header.Bytes(Size24(24 + body.size())).U8(0);
  }
  const auto negatedSum = [](ByteView bytes) {
    uint8_t sum = 0;
    for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
    return static_cast<uint8_t>(-sum);
  };
  // The header's checksum leaves out the state and the checksum of the data.
  Bytes file = header.Take();
  file[16] = negatedSum(file);
  file[17] = negatedSum(body);
  file[23] = kValidState;
  Append(file, body);
  return file;
}

Bytes Volume(std::span<const Bytes> files) {
  constexpr size_t kHeaderSize = 72;
  Bytes body;
  for (const Bytes& file : files) {
    Append(body, file);
    Pad(body, 8, 0xFF);
  }
  const size_t blocks = (kHeaderSize + body.size() + kBlockSize - 1) / kBlockSize;
  ByteWriter header;
  header.Bytes(Bytes(16, 0)).Write(kFileSystemGuid).U64(blocks * kBlockSize).U32(EFI_FVH_SIGNATURE).U32(0x00030E06);
  header.U16(kHeaderSize).U16(0).U16(0).U8(0).U8(2).U32(static_cast<uint32_t>(blocks)).U32(kBlockSize).U64(0);
  Bytes volume = header.Take();
  uint16_t sum = 0;
  for (size_t i = 0; i < kHeaderSize; i += 2)
    sum += static_cast<uint16_t>(LoadUnsigned(ByteView(volume).subspan(i, 2)));
  StoreUnsigned(MutableByteView(volume).subspan(50, 2), static_cast<uint16_t>(-sum));
  Append(volume, body);
  Pad(volume, kBlockSize, 0xFF);
  return volume;
}

Bytes NestedVolume(ByteView inner, Bytes (*wrap)(ByteView)) {
  Bytes section = Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, inner);
  if (wrap) section = wrap(section);
  constexpr EFI_GUID kNested = "2B5A7E90-1C4D-4F6A-9E83-0D7C5B1A6F24"_guid;
  const Bytes files[] = {File(kNested, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE, std::span(&section, 1))};
  return Volume(files);
}

Bytes Capsule(ByteView image, ByteView gap) {
  const size_t offset = AlignUp(sizeof(FirmwareCapsuleHeader) + gap.size(), 16);
  ByteWriter capsule;
  capsule.Write(FirmwareCapsuleHeader{kFirmwareCapsuleGuid, static_cast<uint32_t>(offset), 0x00050000,
                                      static_cast<uint32_t>(offset + image.size()), static_cast<uint16_t>(offset)});
  capsule.Bytes(gap).Bytes(Bytes(offset - sizeof(FirmwareCapsuleHeader) - gap.size(), 0)).Bytes(image);
  return capsule.Take();
}

Bytes SignedPart(ByteView capsule) {
  const auto header = ReadAt<FirmwareCapsuleHeader>(capsule);
  Bytes part = CopyOf(capsule.first(sizeof *header));
  Append(part, capsule.subspan(header->imageOffset));
  return part;
}

Bytes SignatureGap(ByteView signature) {
  ByteWriter gap;
  gap.Write(ImageSignatureHeader{ImageSignatureHeader::kMagic, static_cast<uint16_t>(signature.size())})
      .Bytes(signature);
  return gap.Take();
}

Bytes Sign(ByteView data, ByteView privateKey) {
  uint8_t digest[32];
  mbedtls_sha256_ret(data.data(), data.size(), digest, false);
  mbedtls_pk_context key;
  mbedtls_pk_init(&key);
  Bytes signature(MBEDTLS_MPI_MAX_SIZE);
  size_t size = 0;
  if (mbedtls_pk_parse_key(&key, privateKey.data(), privateKey.size(), nullptr, 0) != 0 ||
      mbedtls_pk_sign(&key, MBEDTLS_MD_SHA256, digest, sizeof digest, signature.data(), &size, nullptr, nullptr) != 0) {
    size = 0;
  }
  mbedtls_pk_free(&key);
  signature.resize(size);
  return signature;
}

Bytes SignedCapsule(ByteView image, ByteView privateKey) {
  // The signed header already counts the gap, so it is signed with a placeholder of the signature's size.
  constexpr size_t kSignatureSize = 128;
  const Bytes placeholder = Capsule(image, Bytes(sizeof(ImageSignatureHeader) + kSignatureSize, 0));
  return Capsule(image, SignatureGap(Sign(SignedPart(placeholder), privateKey)));
}

Bytes ImageWithDriver(ByteView driver) {
  const uint8_t depex[] = {0x06, 0x08};
  const Bytes sections[] = {
      Section(EFI_SECTION_DXE_DEPEX, depex), Section(EFI_SECTION_PE32, driver),
      Section(EFI_SECTION_USER_INTERFACE, ElementBytes(std::u16string_view(u"FlashDriver\0", 12)))};
  const uint8_t raw[] = {1, 2, 3, 4};
  constexpr EFI_GUID kOther = "6F1A9C3E-5B27-4D80-A4E1-93C7B0D2F856"_guid;
  const Bytes other = Section(EFI_SECTION_RAW, raw);
  const Bytes files[] = {File(kOther, EFI_FV_FILETYPE_FREEFORM, std::span(&other, 1)),
                         File(kFlashDriverFileGuid, EFI_FV_FILETYPE_DRIVER, sections)};
  return Volume(files);
}

}  // namespace test
