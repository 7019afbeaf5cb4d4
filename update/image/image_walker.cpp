#include "update/image/image_walker.h"

#include <lzma.h>

#include <algorithm>

#include "platform/base/allocation.h"
#include "platform/base/firmware_file.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"

namespace {

constexpr size_t kVolumeSearchStep = 4096;
constexpr size_t kFileHeaderSize = sizeof(EFI_FFS_FILE_HEADER);
constexpr uint8_t kErasedState = 0xFF;
constexpr uint32_t kExtendedSizeMark = 0xFFFFFF;
constexpr size_t kCompressionHeaderSize = 9;  // UncompressedLength at 4, CompressionType at 8
constexpr uint8_t kNotCompressed = 0;
constexpr uint8_t kStandardCompression = 1;
constexpr size_t kLzmaHeaderSize = 13;  // five property bytes and the 64-bit expanded size
// The decoder's memory, on top of its output: enough for the dictionaries that the image builder uses.
constexpr uint64_t kLzmaMemoryLimit = uint64_t{32} << 20;
constexpr size_t kFileStateOffset = 23;

struct FileExtent {
  uint8_t type;
  uint8_t state;
  size_t headerSize;
  size_t size;
};

std::optional<FileExtent> ReadFileExtent(ByteView data) {
  const std::optional<FfsFileExtent> extent = ReadFfsFileExtent(data);
  if (!extent) return std::nullopt;
  const auto header = ReadAt<EFI_FFS_FILE_HEADER>(data);
  return FileExtent{header->Type, static_cast<uint8_t>(header->State), extent->headerSize, extent->size};
}

// Where the first file of a volume lies, or nothing when the header contradicts itself.
std::optional<size_t> FirstFileOffset(const EFI_FIRMWARE_VOLUME_HEADER& header, ByteView volume) {
  size_t offset = header.HeaderLength;
  if (header.ExtHeaderOffset != 0) {
    const auto extSize = ReadAt<uint32_t>(volume, size_t{header.ExtHeaderOffset} + 16);
    if (!extSize || !RangeFits(header.ExtHeaderOffset, *extSize, volume.size())) return std::nullopt;
    offset = size_t{header.ExtHeaderOffset} + *extSize;
  }
  if (offset < sizeof header || offset > volume.size()) return std::nullopt;
  return AlignUp(offset, 8);
}

}  // namespace

std::optional<FirmwareCapsuleHeader> ReadCapsuleHeader(ByteView file) {
  const auto header = ReadAt<FirmwareCapsuleHeader>(file);
  if (!header || header->guid != kFirmwareCapsuleGuid || header->capsuleImageSize != file.size()) return std::nullopt;
  if (header->imageOffset < sizeof *header || header->imageOffset > file.size()) return std::nullopt;
  return header;
}

ByteView FirmwareImageOf(ByteView file) {
  const auto header = ReadCapsuleHeader(file);
  return header ? file.subspan(header->imageOffset) : file;
}

std::optional<SectionExtent> ReadSectionExtent(ByteView data) {
  const auto header = ReadAt<EFI_COMMON_SECTION_HEADER>(data);
  if (!header) return std::nullopt;
  SectionExtent section{static_cast<uint8_t>(header->Type), sizeof *header, header->Size};
  if (header->Size == kExtendedSizeMark) {
    const auto size = ReadAt<uint32_t>(data, sizeof *header);
    if (!size) return std::nullopt;
    section.headerSize = sizeof *header + 4;
    section.size = *size;
  }
  if (section.size < section.headerSize || section.size > data.size()) return std::nullopt;
  return section;
}

Bytes* ImageWalker::Reserve(uint64_t size) {
  if (size > limits_.expandedBytes - expandedBytes_) {
    outOfResources_ = true;
    return nullptr;
  }
  auto bytes = std::make_unique<Bytes>();
  if (!TryResize(*bytes, static_cast<size_t>(size))) {
    outOfResources_ = true;
    return nullptr;
  }
  expandedBytes_ += size;
  return expanded_.emplace_back(std::move(bytes)).get();
}

EFI_STATUS ImageWalker::Finish(EFI_STATUS status) const {
  return status == EFI_NOT_FOUND && outOfResources_ ? EFI_OUT_OF_RESOURCES : status;
}

EFI_STATUS ImageWalker::FindSectionInImage(ByteView data, const EFI_GUID* name, uint8_t type, ByteView& section) {
  if (!name) return Finish(FindInSections(data, type, section));
  ByteView file;
  RETURN_IF_ERROR(FindFfsFileInFv(data, *name, file));
  const std::optional<FileExtent> extent = ReadFileExtent(file);
  if (!extent || extent->type == EFI_FV_FILETYPE_RAW || extent->type == EFI_FV_FILETYPE_FFS_PAD) return EFI_NOT_FOUND;
  return Finish(FindInSections(file.subspan(extent->headerSize, extent->size - extent->headerSize), type, section));
}

EFI_STATUS ImageWalker::FindInSections(ByteView sections, uint8_t type, ByteView& found) {
  if (depth_ >= limits_.depth) return EFI_NOT_FOUND;
  ++depth_;
  const auto leave = [this](EFI_STATUS status) {
    --depth_;
    return status;
  };

  size_t offset = 0;
  while (offset < sections.size()) {
    const ByteView rest = sections.subspan(offset);
    if (rest.size() >= 4 && LoadUnsigned(rest.first(4)) == UINT32_MAX) break;
    const std::optional<SectionExtent> section = ReadSectionExtent(rest);
    if (!section) break;
    const ByteView whole = rest.first(section->size);
    if (section->type == type) {
      found = whole;
      return leave(EFI_SUCCESS);
    }
    if (section->type == EFI_SECTION_GUID_DEFINED) {
      const auto guid = ReadAt<EFI_GUID>(whole, section->headerSize);
      ByteView output;
      if (guid && !EFI_ERROR(ExpandGuided(whole, *guid, output))) return leave(FindInSections(output, type, found));
    } else if (section->type == EFI_SECTION_COMPRESSION) {
      if (!EFI_ERROR(ExtractSection(whole, type, found))) return leave(EFI_SUCCESS);
    }
    offset += AlignUp(section->size, 4);
  }
  return leave(EFI_NOT_FOUND);
}

EFI_STATUS ImageWalker::ExpandGuided(ByteView section, const EFI_GUID& guid, ByteView& output) {
  // A section names the protocol that expands it, so only protocols known to expand sections may be called.
  if (std::ranges::find(extractionGuids_, guid) == extractionGuids_.end()) return EFI_UNSUPPORTED;
  auto* extraction = LocateProtocol<EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL>(guid);
  if (!extraction) return EFI_NOT_FOUND;
  PoolPtr<void> buffer;
  size_t size = 0;
  uint32_t authentication = 0;
  RETURN_IF_ERROR(extraction->ExtractSection(extraction, section.data(), buffer.Out(), &size, &authentication));
  if (!buffer) return EFI_VOLUME_CORRUPTED;
  Bytes* copy = Reserve(size);
  if (!copy) return EFI_OUT_OF_RESOURCES;
  std::copy_n(static_cast<const uint8_t*>(buffer.get()), size, copy->data());
  output = *copy;
  return EFI_SUCCESS;
}

EFI_STATUS ImageWalker::ExtractSection(ByteView section, uint8_t type, ByteView& found) {
  const std::optional<SectionExtent> extent = ReadSectionExtent(section);
  if (!extent || extent->headerSize + kCompressionHeaderSize - 4 > extent->size) return EFI_VOLUME_CORRUPTED;
  const ByteView body = section.first(extent->size);
  const size_t dataOffset = extent->headerSize + kCompressionHeaderSize - 4;
  const uint8_t compression = body[dataOffset - 1];
  const ByteView data = body.subspan(dataOffset);

  ByteView output;
  if (compression == kNotCompressed) {
    output = data;
  } else if (compression == kStandardCompression) {
    RETURN_IF_ERROR(ExpandStandard(data, output));
  } else {
    RETURN_IF_ERROR(ExpandLzma(data, output));
  }
  return Finish(FindInSections(output, type, found));
}

EFI_STATUS ImageWalker::ExpandStandard(ByteView data, ByteView& output) {
  auto* decompress = LocateProtocol<EFI_DECOMPRESS_PROTOCOL>();
  if (!decompress) return EFI_NOT_FOUND;
  if (data.size() > UINT32_MAX) return EFI_INVALID_PARAMETER;
  const auto size = static_cast<uint32_t>(data.size());
  uint32_t outputSize = 0;
  uint32_t scratchSize = 0;
  RETURN_IF_ERROR(decompress->GetInfo(decompress, data.data(), size, &outputSize, &scratchSize));
  Bytes scratch;
  if (uint64_t{outputSize} + scratchSize > limits_.expandedBytes - expandedBytes_ || !TryResize(scratch, scratchSize)) {
    outOfResources_ = true;
    return EFI_OUT_OF_RESOURCES;
  }
  Bytes* destination = Reserve(outputSize);
  if (!destination) return EFI_OUT_OF_RESOURCES;
  RETURN_IF_ERROR(decompress->Decompress(decompress, data.data(), size, destination->data(), outputSize, scratch.data(),
                                         scratchSize));
  output = *destination;
  return EFI_SUCCESS;
}

EFI_STATUS ImageWalker::ExpandLzma(ByteView data, ByteView& output) {
  if (data.size() <= kLzmaHeaderSize) return EFI_INVALID_PARAMETER;
  // The header says how much comes out; all ones, "unknown", is refused like any size beyond the limit.
  const uint64_t size = LoadUnsigned(data.subspan(5, 8));
  Bytes* destination = Reserve(size);
  if (!destination) return EFI_OUT_OF_RESOURCES;

  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&stream, kLzmaMemoryLimit) != LZMA_OK) {
    outOfResources_ = true;
    return EFI_OUT_OF_RESOURCES;
  }
  stream.next_in = data.data();
  stream.avail_in = data.size();
  stream.next_out = destination->data();
  stream.avail_out = destination->size();
  const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
  const bool complete = result == LZMA_STREAM_END && stream.avail_out == 0;
  lzma_end(&stream);
  if (result == LZMA_MEM_ERROR || result == LZMA_MEMLIMIT_ERROR) {
    outOfResources_ = true;
    return EFI_OUT_OF_RESOURCES;
  }
  if (!complete) return EFI_INVALID_PARAMETER;
  output = *destination;
  return EFI_SUCCESS;
}

EFI_STATUS ImageWalker::FindFfsFileInFv(ByteView data, const EFI_GUID& name, ByteView& file) {
  size_t place = 0;
  while (place < data.size()) {
    const ByteView rest = data.subspan(place);
    const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(rest);
    if (!header) break;
    // A volume that does not fit where it was found is no volume; the search goes on past it.
    if (header->Signature != EFI_FVH_SIGNATURE || header->FvLength < sizeof *header || header->FvLength > rest.size()) {
      place += kVolumeSearchStep;
      continue;
    }
    const ByteView volume = rest.first(header->FvLength);
    if (!EFI_ERROR(FindInVolume(volume, name, file))) return EFI_SUCCESS;
    place += header->FvLength;
  }
  return Finish(EFI_NOT_FOUND);
}

EFI_STATUS ImageWalker::FindInVolume(ByteView volume, const EFI_GUID& name, ByteView& found) {
  if (depth_ >= limits_.depth) return EFI_NOT_FOUND;
  const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(volume);
  const std::optional<size_t> first = FirstFileOffset(*header, volume);
  if (!first) return EFI_VOLUME_CORRUPTED;

  ++depth_;
  const auto leave = [this](EFI_STATUS status) {
    --depth_;
    return status;
  };
  for (size_t offset = *first; offset < volume.size();) {
    const ByteView rest = volume.subspan(offset);
    if (rest.size() < kFileHeaderSize || rest[kFileStateOffset] == kErasedState) break;
    const std::optional<FileExtent> file = ReadFileExtent(rest);
    if (!file) break;
    const ByteView whole = rest.first(file->size);
    if (ReadAt<EFI_GUID>(whole) == name) {
      found = whole;
      return leave(EFI_SUCCESS);
    }
    if (file->type == EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE) {
      ByteView section;
      const ByteView sections = whole.subspan(file->headerSize);
      if (!EFI_ERROR(FindInSections(sections, EFI_SECTION_FIRMWARE_VOLUME_IMAGE, section))) {
        const std::optional<SectionExtent> extent = ReadSectionExtent(section);
        const ByteView inner = section.subspan(extent->headerSize);
        if (!EFI_ERROR(FindFfsFileInFv(inner, name, found))) return leave(EFI_SUCCESS);
      }
    }
    offset += AlignUp(file->size, 8);
  }
  return leave(EFI_NOT_FOUND);
}
