// The picture provider. A picture set is a file of the firmware volume, named by the set's GUID and laid out as
// tools/pictures.py describes.

#include <vector>

#include "board/entries.h"
#include "platform/base/byte_reader.h"
#include "platform/base/firmware_file.h"
#include "platform/base/protocol.h"
#include "platform/protocols/image_resource.h"

namespace board {
namespace {

struct IndexEntry {
  uint32_t id;
  uint32_t offset;
  uint32_t size;
};
static_assert(sizeof(IndexEntry) == 12);

struct PictureSet {
  EFI_GUID guid;
  Bytes file;
  std::vector<IndexEntry> index;
};

std::vector<PictureSet> loadedSets;

PictureSet* FindSet(const EFI_GUID& guid) {
  const auto set = std::ranges::find(loadedSets, guid, &PictureSet::guid);
  return set == loadedSets.end() ? nullptr : &*set;
}

EFI_STATUS LoadImageSet(const EFI_GUID* guid) {
  if (!guid) return EFI_INVALID_PARAMETER;
  if (FindSet(*guid)) return EFI_SUCCESS;
  std::optional<Bytes> file = ReadFirmwareSection(*guid, EFI_SECTION_RAW);
  if (!file) return EFI_NOT_FOUND;

  ByteReader reader(*file);
  const size_t count = reader.U32();
  std::vector<IndexEntry> index = ReadArray<IndexEntry>(reader.Bytes(count * sizeof(IndexEntry)));
  const auto fits = [&](const IndexEntry& entry) { return RangeFits(entry.offset, entry.size, file->size()); };
  if (!reader.Ok() || !std::ranges::all_of(index, fits)) return EFI_VOLUME_CORRUPTED;
  loadedSets.push_back({*guid, std::move(*file), std::move(index)});
  return EFI_SUCCESS;
}

EFI_STATUS UnloadImageSet(const EFI_GUID* guid) {
  if (!guid) return EFI_INVALID_PARAMETER;
  const auto isIt = [guid](const PictureSet& set) { return set.guid == *guid; };
  return std::erase_if(loadedSets, isIt) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS GetImage(const EFI_GUID* guid, uint16_t id, const void** data, size_t* size) {
  if (!guid || !data || !size) return EFI_INVALID_PARAMETER;
  const PictureSet* set = FindSet(*guid);
  if (!set) return EFI_NOT_READY;
  const auto entry = std::ranges::find(set->index, id, &IndexEntry::id);
  if (entry == set->index.end()) return EFI_NOT_FOUND;
  *data = set->file.data() + entry->offset;
  *size = entry->size;
  return EFI_SUCCESS;
}

// Our sets store each cell of a strip as a picture of its own.
EFI_STATUS GetStripCell(const EFI_GUID* guid, uint16_t id, uint32_t, uint32_t, const void** data, size_t* size) {
  return GetImage(guid, id, data, size);
}

}  // namespace

EFI_STATUS PicturesEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static constexpr ImageResourceProtocol kPictures{{}, LoadImageSet, GetImage, UnloadImageSet, GetStripCell};
  return InstallProtocol(&kPictures);
}

}  // namespace board
