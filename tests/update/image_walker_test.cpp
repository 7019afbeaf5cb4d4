#include <gmock/gmock.h>

#include "platform/base/protocol.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "tests/firmware/volume.h"
#include "tests/support/firmware_images.h"
#include "update/image/image_walker.h"

namespace {

const Bytes kDriver = {'M', 'Z', 1, 2, 3, 4, 5};

Bytes Stored(ByteView section) { return test::CompressionSection(0, static_cast<uint32_t>(section.size()), section); }

std::optional<Bytes> FindDriver(ByteView file, ImageWalkLimits limits = {}) {
  ImageWalker walker(settings::kSectionExtractionGuids, limits);
  ByteView section;
  if (EFI_ERROR(walker.FindSectionInImage(FirmwareImageOf(file), &kFlashDriverFileGuid, EFI_SECTION_PE32, section)))
    return std::nullopt;
  const auto extent = ReadSectionExtent(section);
  return CopyOf(section.subspan(extent->headerSize));
}

class ImageWalk : public testing::Test {
 protected:
  void SetUp() override { sim::PowerOn(); }
  const Bytes image_ = test::ImageWithDriver(kDriver);
};

TEST_F(ImageWalk, FindsTheDriverInEveryLayoutOfAnImage) {
  Bytes offset = Bytes(8192, 0);
  Append(offset, image_);
  Bytes wrongCapsule = test::Capsule(image_);
  StoreUnsigned(MutableByteView(wrongCapsule).subspan(24, 4), 12345);
  Bytes wrongCapsuleAligned(4096, 0);
  std::ranges::copy(ByteView(wrongCapsule).first(30), wrongCapsuleAligned.begin());
  Append(wrongCapsuleAligned, image_);
  const Bytes twoVolumes = [&] {
    Bytes both = test::Volume({});
    Append(both, image_);
    return both;
  }();

  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"bare", image_},
      {"capsule", test::Capsule(image_)},
      {"behind 8 KB of padding", offset},
      {"capsule whose size is wrong, volume on a 4 KB boundary", wrongCapsuleAligned},
      {"second volume", twoVolumes},
      {"nested", test::NestedVolume(image_)},
      {"nested, stored in a compression section", test::NestedVolume(image_, Stored)},
      {"nested twice", test::NestedVolume(test::NestedVolume(image_, Stored))},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(FindDriver(file), kDriver) << name;
}

TEST_F(ImageWalk, FindsAFileInAnLzmaCompressedVolumeOfTheBuilder) {
  const Bytes nested = sim::ReadHostFile(BRIX_GENERATED_DIR "/nested_lzma.img");
  ImageWalker walker(settings::kSectionExtractionGuids);
  ByteView section;
  ASSERT_EQ(walker.FindSectionInImage(nested, &kFlashDriverFileGuid, EFI_SECTION_USER_INTERFACE, section), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(section.data() + 4), 11), u"FlashDriver");
  EXPECT_GT(walker.ExpandedBytes(), nested.size());

  // The same image, but the decoder may not use what it needs: beyond the search's limit, or beyond what memory
  // holds. Neither is a halt, and both say why nothing was found.
  ImageWalker starved(settings::kSectionExtractionGuids, {.expandedBytes = 4096});
  EXPECT_EQ(starved.FindSectionInImage(nested, &kFlashDriverFileGuid, EFI_SECTION_USER_INTERFACE, section),
            EFI_OUT_OF_RESOURCES);
  sim::LimitLargestAllocation(4096);
  ImageWalker shortOfMemory(settings::kSectionExtractionGuids);
  EXPECT_EQ(shortOfMemory.FindSectionInImage(nested, &kFlashDriverFileGuid, EFI_SECTION_USER_INTERFACE, section),
            EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(shortOfMemory.ExpandedBytes(), 0u);
}

// A large file has a 32-byte header whose size is 64 bits wide; the file after it lies that far on.
TEST_F(ImageWalk, ReadsLargeFilesByTheirSixtyFourBitSize) {
  const Bytes sections[] = {test::Section(EFI_SECTION_PE32, kDriver)};
  constexpr EFI_GUID kAfter = "6F1A9C3E-5B27-4D80-A4E1-93C7B0D2F856"_guid;
  const Bytes after = test::Section(EFI_SECTION_RAW, Bytes{1, 2, 3, 4});
  const Bytes files[] = {test::File(kFlashDriverFileGuid, EFI_FV_FILETYPE_DRIVER, sections, true),
                         test::File(kAfter, EFI_FV_FILETYPE_FREEFORM, std::span(&after, 1), true)};
  const Bytes image = test::Volume(files);
  EXPECT_EQ(FindDriver(image), kDriver);
  ImageWalker walker(settings::kSectionExtractionGuids);
  ByteView section;
  ASSERT_EQ(walker.FindSectionInImage(image, &kAfter, EFI_SECTION_RAW, section), EFI_SUCCESS);
  EXPECT_EQ(CopyOf(section), after);

  // A size whose upper half is set lies beyond any volume, and is not taken for its lower half.
  Bytes huge = image;
  StoreUnsigned(MutableByteView(huge).subspan(72 + 24 + 4, 4), 1);
  EXPECT_EQ(FindDriver(huge), std::nullopt);
}

TEST_F(ImageWalk, RefusesMalformedImagesWithoutReadingPastThem) {
  const auto withFileSize = [&](uint32_t size) {
    Bytes copy = image_;
    // The driver's file is the second; the first is 24 + 8 bytes, padded to 8.
    StoreUnsigned(MutableByteView(copy).subspan(72 + 32 + 20, 3), size);
    return copy;
  };
  const auto withSectionSize = [&](uint32_t size) {
    Bytes copy = image_;
    StoreUnsigned(MutableByteView(copy).subspan(72 + 32 + 24, 3), size);
    return copy;
  };
  const auto withVolumeLength = [&](uint64_t length) {
    Bytes copy = image_;
    StoreUnsigned(MutableByteView(copy).subspan(32, 8), length);
    return copy;
  };
  const Bytes lzmaUnknownSize = test::NestedVolume(image_, [](ByteView section) {
    Bytes data = {0x5D, 0, 0, 0x10, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    return test::CompressionSection(2, static_cast<uint32_t>(section.size()), data);
  });
  const Bytes lzmaJunk = test::NestedVolume(image_, [](ByteView section) {
    Bytes data = {0x5D, 0, 0, 0x10, 0, 64, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    return test::CompressionSection(2, 64, data);
  });
  Bytes deep = image_;
  for (int level = 0; level < 12; ++level) deep = test::NestedVolume(deep, Stored);

  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"file of size 0", withFileSize(0)},
      {"file smaller than its header", withFileSize(10)},
      {"file beyond its volume", withFileSize(0xFFFFF0)},
      {"section of size 0", withSectionSize(0)},
      {"section beyond its file", withSectionSize(0xFFF000)},
      {"volume of length 0", withVolumeLength(0)},
      {"volume longer than the file", withVolumeLength(uint64_t{1} << 40)},
      {"truncated", Bytes(image_.begin(), image_.begin() + 150)},
      {"empty", {}},
      {"LZMA of unknown size", lzmaUnknownSize},
      {"LZMA that is no LZMA", lzmaJunk},
      {"nested beyond the depth limit", deep},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(FindDriver(file), std::nullopt) << name;
}

// Standard compression as a decompressor that stores: what matters here is what the walker does around it.
struct StoringDecompressor {
  static inline int calls = 0;
  static EFI_STATUS GetInfo(EFI_DECOMPRESS_PROTOCOL*, const void*, uint32_t size, uint32_t* destination,
                            uint32_t* scratch) {
    *destination = size;
    *scratch = 16;
    return EFI_SUCCESS;
  }
  static EFI_STATUS Decompress(EFI_DECOMPRESS_PROTOCOL*, const void* source, uint32_t size, void* destination,
                               uint32_t destinationSize, void*, uint32_t) {
    ++calls;
    if (destinationSize != size) return EFI_INVALID_PARAMETER;
    std::memcpy(destination, source, size);
    return EFI_SUCCESS;
  }
};

TEST_F(ImageWalk, ExpandsStandardCompressionWithTheFirmwaresDecompressor) {
  const Bytes image = test::NestedVolume(image_, [](ByteView section) {
    return test::CompressionSection(1, static_cast<uint32_t>(section.size()), section);
  });
  EXPECT_EQ(FindDriver(image), std::nullopt);  // without the protocol

  static EFI_DECOMPRESS_PROTOCOL decompressor{StoringDecompressor::GetInfo, StoringDecompressor::Decompress};
  InstallProtocol(&decompressor);
  EXPECT_EQ(FindDriver(image), kDriver);
  EXPECT_EQ(StoringDecompressor::calls, 1);
  EXPECT_EQ(FindDriver(image, {.expandedBytes = 1024}), std::nullopt);
}

// An extraction protocol that hands out its section's data as they stand.
struct Extraction {
  static inline int calls = 0;
  static EFI_STATUS Extract(EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL::Self, const void* section, void** output,
                            size_t* size, uint32_t* authentication) {
    ++calls;
    const auto extent = ReadSectionExtent(ViewBytes(section, 0xFFFFFF)).value();
    const size_t dataOffset = extent.headerSize + 20;
    *size = extent.size - dataOffset;
    gBS->AllocatePool(EfiBootServicesData, *size, output);
    std::memcpy(*output, static_cast<const uint8_t*>(section) + dataOffset, *size);
    *authentication = 0;
    return EFI_SUCCESS;
  }
};

TEST_F(ImageWalk, CallsOnlyTheExtractionProtocolsOfTheSetting) {
  static EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL extraction{Extraction::Extract, nullptr};
  const EFI_GUID allowed = settings::kSectionExtractionGuids[0];
  constexpr EFI_GUID other = "11111111-2222-3333-4444-555555555555"_guid;
  EFI_HANDLE handle = nullptr;
  InstallProtocol(handle, &extraction, allowed);
  InstallProtocol(handle, &extraction, other);

  const auto guided = [&](const EFI_GUID& guid) {
    const Bytes section = test::GuidedSection(guid, test::Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, image_));
    const Bytes file = test::File("2B5A7E90-1C4D-4F6A-9E83-0D7C5B1A6F24"_guid, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE,
                                  std::span(&section, 1));
    return test::Volume(std::span(&file, 1));
  };
  EXPECT_EQ(FindDriver(guided(allowed)), kDriver);
  EXPECT_EQ(Extraction::calls, 1);
  EXPECT_EQ(FindDriver(guided(other)), std::nullopt);
  EXPECT_EQ(Extraction::calls, 1);
}

}  // namespace
