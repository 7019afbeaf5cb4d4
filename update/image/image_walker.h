// Finds files and sections in a firmware image: a capsule or bare image of firmware volumes, whose files hold
// sections, which may be compressed or hold volumes of their own. Images come from USB sticks and downloads, so every
// size is checked against its container, every step moves forward, and nesting and expansion are limited.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/firmware_volume.h"

// The first 16 bytes of a capsule file.
inline constexpr EFI_GUID kFirmwareCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;

// EFI_CAPSULE_HEADER, and the offset of the firmware image that follows it.
struct [[gnu::packed]] FirmwareCapsuleHeader {
  EFI_GUID guid;
  uint32_t headerSize;
  uint32_t flags;
  uint32_t capsuleImageSize;  // of the whole file
  uint16_t imageOffset;
};
static_assert(sizeof(FirmwareCapsuleHeader) == 30);

// The capsule header, when `file` starts with a valid one.
std::optional<FirmwareCapsuleHeader> ReadCapsuleHeader(ByteView file);
// The firmware image in a file: after the capsule header when it has one, else the whole file.
ByteView FirmwareImageOf(ByteView file);

struct ImageWalkLimits {
  size_t depth = 8;                         // volumes in sections in volumes, and sections in sections
  size_t expandedBytes = size_t{64} << 20;  // all that decompression may produce for one search
};

// One search. The sections that it finds may point into memory that it expanded, which lives as long as it does.
class ImageWalker {
 public:
  explicit ImageWalker(std::span<const EFI_GUID> extractionGuids, ImageWalkLimits limits = {})
      : extractionGuids_(extractionGuids), limits_(limits) {}

  // With a file name: the section of the type in that file of the image's volumes. Without: the first section of the
  // type in a run of sections. `section` starts at the section's header and covers the whole section. Each search
  // answers EFI_OUT_OF_RESOURCES when it found nothing and memory, or the limit, kept it from expanding a section.
  EFI_STATUS FindSectionInImage(ByteView data, const EFI_GUID* file, uint8_t type, ByteView& section);
  // The whole file, header included, from the volumes of `data`, nested volumes included.
  EFI_STATUS FindFfsFileInFv(ByteView data, const EFI_GUID& name, ByteView& file);
  // Expands a compression section and looks for the type in what it held.
  EFI_STATUS ExtractSection(ByteView section, uint8_t type, ByteView& found);

  size_t ExpandedBytes() const { return expandedBytes_; }

 private:
  EFI_STATUS FindInSections(ByteView sections, uint8_t type, ByteView& section);
  EFI_STATUS FindInVolume(ByteView volume, const EFI_GUID& name, ByteView& file);
  EFI_STATUS ExpandGuided(ByteView section, const EFI_GUID& guid, ByteView& output);
  EFI_STATUS ExpandLzma(ByteView data, ByteView& output);
  EFI_STATUS ExpandStandard(ByteView data, ByteView& output);
  // Room for `size` more bytes of expanded data, or nothing.
  Bytes* Reserve(uint64_t size);
  // What was not found may be in what could not be expanded, for want of memory or beyond the limit: that is
  // EFI_OUT_OF_RESOURCES rather than EFI_NOT_FOUND.
  EFI_STATUS Finish(EFI_STATUS status) const;

  std::span<const EFI_GUID> extractionGuids_;
  ImageWalkLimits limits_;
  size_t depth_ = 0;
  size_t expandedBytes_ = 0;
  bool outOfResources_ = false;
  std::vector<std::unique_ptr<Bytes>> expanded_;
};

// Header and total size of a section, or nothing when it does not fit in `data`.
struct SectionExtent {
  uint8_t type;
  size_t headerSize;
  size_t size;
};
std::optional<SectionExtent> ReadSectionExtent(ByteView data);
