// The board maker's picture sets. A set is named by a GUID and holds encoded pictures by id.
#pragma once

#include "platform/uefi/types.h"

// The set of the graphical setup's own pictures.
inline constexpr EFI_GUID DefaultImageSetGuid = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

// The data that it returns stays the provider's, and is valid until the set is unloaded.
struct ImageResourceProtocol {
  static constexpr EFI_GUID kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

  void* reserved[16];
  EFI_STATUS (*LoadImageSet)(const EFI_GUID* set);
  EFI_STATUS (*GetImage)(const EFI_GUID* set, uint16_t id, const void** data, size_t* size);
  EFI_STATUS (*UnloadImageSet)(const EFI_GUID* set);
  // One cell of a strip of pictures: `id` is the cell's own, `index` its place in the strip.
  EFI_STATUS(*GetStripCell)
  (const EFI_GUID* set, uint16_t id, uint32_t cellSize, uint32_t index, const void** data, size_t* size);
};
static_assert(offsetof(ImageResourceProtocol, LoadImageSet) == 128);
static_assert(offsetof(ImageResourceProtocol, GetStripCell) == 152);
