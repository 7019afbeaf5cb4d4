#include "gui/runtime/image_store.h"

#include <cstdlib>
#include <utility>

#define uthash_fatal(message) std::abort()
#include <uthash.h>

#include "gfx/codecs/image_decoder.h"
#include "gui/runtime/files/file_stream.h"
#include "platform/base/firmware_file.h"
#include "platform/base/protocol.h"

namespace {

// Anyone can put a file on a volume, and it is read before a password is asked.
constexpr uint64_t kMaxPictureFileSize = 16 << 20;

// The ids from kFirstCellId on are the cells of two strips of pictures.
constexpr uint16_t kFirstCellId = 2385;
constexpr uint16_t kCellsPerStrip = 30;
constexpr uint16_t kStripCount = 2;
constexpr uint32_t kCellSize = 28;

std::optional<gfx::Bitmap> DecodeImageFile(std::string_view path) {
  const auto file = ReadWholeStream(path, kMaxPictureFileSize);
  return file ? gfx::DecodeImage(*file) : std::nullopt;
}

std::optional<gfx::Bitmap> DecodeFirmwareVolumeImage(const EFI_GUID& name) {
  const auto file = ReadFirmwareSection(name, EFI_SECTION_RAW);
  return file ? gfx::DecodeImage(*file) : std::nullopt;
}

std::optional<gfx::Bitmap> DecodeImageResource(const EFI_GUID& set, uint16_t id) {
  const auto* resources = LocateProtocol<ImageResourceProtocol>();
  if (!resources) return std::nullopt;
  const void* data = nullptr;
  size_t size = 0;
  const bool isCell = id >= kFirstCellId && id < kFirstCellId + kStripCount * kCellsPerStrip;
  const EFI_STATUS status =
      isCell ? resources->GetStripCell(&set, id, kCellSize, (id - kFirstCellId) % kCellsPerStrip, &data, &size)
             : resources->GetImage(&set, id, &data, &size);
  if (status != EFI_SUCCESS || !data) return std::nullopt;
  return gfx::DecodeImage(ViewBytes(data, size));
}

}  // namespace

// Bitmaps by key. Entries never move or leave, so elements may point to them.
class CImageStore::Cache {
 public:
  ~Cache() {
    while (Entry* entry = entries_) {
      HASH_DEL(entries_, entry);
      delete entry;
    }
  }

  gfx::Bitmap* Find(ByteView key) const {
    Entry* entry = nullptr;
    HASH_FIND(hh, entries_, key.data(), static_cast<unsigned>(key.size()), entry);
    return entry ? &entry->bitmap : nullptr;
  }

  gfx::Bitmap* Store(ByteView key, gfx::Bitmap bitmap) {
    if (gfx::Bitmap* known = Find(key)) return &(*known = std::move(bitmap));
    auto* entry = new Entry{CopyOf(key), std::move(bitmap)};
    HASH_ADD_KEYPTR(hh, entries_, entry->key.data(), static_cast<unsigned>(entry->key.size()), entry);
    return &entry->bitmap;
  }

 private:
  struct Entry {
    Bytes key;
    gfx::Bitmap bitmap;
    UT_hash_handle hh = {};
  };

  Entry* entries_ = nullptr;
};

CImageStore::CImageStore()
    : byPath_(std::make_unique<Cache>()), byId_(std::make_unique<Cache>()), byKey_(std::make_unique<Cache>()) {}

CImageStore::~CImageStore() = default;

// Sought only once a picture is missing, so that a sound firmware never decodes a file from a disk.
const gfx::Bitmap* CImageStore::Placeholder() {
  if (!std::exchange(placeholderSought_, true)) placeholder_ = DecodeImageFile("file://invalid.png");
  return placeholder_ ? &*placeholder_ : nullptr;
}

const gfx::Bitmap* CImageStore::Load(Cache& cache, ByteView key,
                                     const std::function<std::optional<gfx::Bitmap>()>& decode) {
  if (const gfx::Bitmap* known = cache.Find(key)) return known;
  auto bitmap = decode();
  return bitmap ? cache.Store(key, std::move(*bitmap)) : Placeholder();
}

const gfx::Bitmap* CImageStore::LoadByPath(std::string_view path) {
  return Load(*byPath_, ElementBytes(path), [&] { return DecodeImageFile(path); });
}

const gfx::Bitmap* CImageStore::LoadById(const EFI_GUID& imageSetOrFile, uint16_t id) {
  if (id == 0) return Load(*byKey_, BytesOf(imageSetOrFile), [&] { return DecodeFirmwareVolumeImage(imageSetOrFile); });
  return Load(*byId_, BytesOf(id), [&] { return DecodeImageResource(imageSetOrFile, id); });
}

const gfx::Bitmap* CImageStore::SetFromPixels(std::span<const uint32_t> pixels, int32_t width, int32_t height,
                                              const EFI_GUID& key) {
  auto bitmap = pixels.empty() ? std::nullopt : gfx::Bitmap::Create(width, height);
  if (!bitmap) return Placeholder();
  bitmap->CopyOpaquePixelsFrom(pixels);
  return byKey_->Store(BytesOf(key), std::move(*bitmap));
}

CImageStore& GetImageStore() {
  static auto& store = *new CImageStore;
  return store;
}
