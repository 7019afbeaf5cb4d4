// Decodes each picture once and keeps it for the life of the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "gfx/bitmap.h"
#include "platform/base/bytes.h"
#include "platform/protocols/image_resource.h"

// A load that fails gives the placeholder, which is null unless a volume has an "invalid.png", and is tried again the
// next time.
class CImageStore {
 public:
  CImageStore();
  ~CImageStore();

  // A path of the file layer, such as "file://logo.png".
  const gfx::Bitmap* LoadByPath(std::string_view path);
  // Picture `id` of an image set, or with id 0 the firmware file of that name. Ids are unique across the sets.
  const gfx::Bitmap* LoadById(const EFI_GUID& imageSetOrFile, uint16_t id);
  // Blt pixels. They take the place of those given under the same key before, in the same bitmap.
  const gfx::Bitmap* SetFromPixels(std::span<const uint32_t> pixels, int32_t width, int32_t height,
                                   const EFI_GUID& key);

 private:
  class Cache;

  const gfx::Bitmap* Placeholder();
  const gfx::Bitmap* Load(Cache& cache, ByteView key, const std::function<std::optional<gfx::Bitmap>()>& decode);

  std::unique_ptr<Cache> byPath_;
  std::unique_ptr<Cache> byId_;
  std::unique_ptr<Cache> byKey_;
  std::optional<gfx::Bitmap> placeholder_;
  bool placeholderSought_ = false;
};

CImageStore& GetImageStore();
