/*
 * Implements the boot services that load, start and unload images, with registered functions in
 * place of machine code. MakeImage stores a Program and returns bytes that hold its index;
 * LoadImage gets such bytes from memory or a device path and turns the index back into the
 * Program. StartImage then calls its entry function. Programs and loaded images live in one shared
 * state, and ProvideImageServices puts the three services into the boot services table.
 */
#include "tests/firmware/images.h"

#include <deque>
#include <list>

#include "platform/base/device_path.h"
#include "platform/base/file.h"
#include "platform/base/firmware_file.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// The magic text has 11 characters and its terminator fills the twelfth byte. `program` is an
// index into Images::programs.
struct ImageFile {
  char magic[12] = "MZsimulated";
  uint32_t program = 0;
};

// `loaded` is published as a protocol and points into `filePath`, so an Image must stay where it
// is while installed. `program` is null for handles from CreateImageHandle, which StartImage
// therefore refuses.
struct Image {
  EFI_HANDLE handle = nullptr;
  EFI_LOADED_IMAGE_PROTOCOL loaded{};
  Bytes filePath;
  const Program* program = nullptr;
  bool started = false;
};

// Programs are only ever appended, so indexes stay valid, and a deque does not move its elements
// then, so neither do the pointers in Image::program.
struct Images {
  std::deque<Program> programs;
  std::list<Image> loaded;
};

Images& State() { return Immortal<Images>(); }

Image& AddImage(EFI_HANDLE device, Bytes filePath) {
  Image& image = State().loaded.emplace_back();
  // The path has to be in its final place before FilePath is pointed at it.
  image.filePath = std::move(filePath);
  image.loaded.SystemTable = gST;
  image.loaded.DeviceHandle = device;
  image.loaded.FilePath = AsDevicePath(image.filePath);
  InstallProtocol(image.handle, &image.loaded);
  return image;
}

Image* FindImage(EFI_HANDLE handle) {
  const auto found = std::ranges::find(State().loaded, handle, &Image::handle);
  return found == State().loaded.end() ? nullptr : &*found;
}

// The protocol goes first because it points into the Image. Afterwards `image` is a dangling
// reference, so callers must not touch it again.
void RemoveImage(const Image& image) {
  UninstallProtocol(image.handle, &image.loaded);
  State().loaded.remove_if([&](const Image& other) { return &other == &image; });
}

// A device that has `Protocol`, and what is left of the path below it.
struct Source {
  EFI_HANDLE device = nullptr;
  ByteView rest;
};

// LocateDevicePath moves `path` on to the part it did not match. That changes only this function's
// copy of the pointer.
template <typename Protocol>
std::optional<Source> FindSource(const EFI_DEVICE_PATH_PROTOCOL* path) {
  EFI_HANDLE device = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&Protocol::kGuid, &path, &device))) return std::nullopt;
  return Source{device, DevicePathBytes(path)};
}

// Each node is opened relative to the one before, so a path may be split over several nodes. Any
// other kind of node makes the read fail.
std::optional<Bytes> ReadFromFileSystem(const Source& source) {
  File file = File::OpenVolume(source.device);
  for (const DevicePathNode& node : DevicePathNodes(source.rest)) {
    if (!node.Is(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return std::nullopt;
    file = file.Open(Utf16FromBytes(node.Payload()));
  }
  return file.ReadAll(UINT32_MAX);
}

// Tries a firmware volume, then a file system, then LoadFile. The first one found on the path
// decides: if reading from it fails, the others are not tried.
std::optional<Bytes> ReadImage(const EFI_DEVICE_PATH_PROTOCOL* path, bool bootPolicy, Source& source) {
  if (const auto volume = FindSource<EFI_FIRMWARE_VOLUME2_PROTOCOL>(path)) {
    source = *volume;
    const auto file = FindNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(source.rest);
    return file ? ReadVolumeSection(source.device, file->FvFileName, EFI_SECTION_PE32) : std::nullopt;
  }
  if (const auto disk = FindSource<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(path)) return ReadFromFileSystem(source = *disk);
  const auto loader = FindSource<EFI_LOAD_FILE_PROTOCOL>(path);
  if (!loader) return std::nullopt;
  source = *loader;
  auto* loadFile = HandleProtocol<EFI_LOAD_FILE_PROTOCOL>(source.device);
  Bytes bytes;
  const auto fetch = [&](size_t* size, void* buffer) {
    return loadFile->LoadFile(loadFile, AsDevicePath(source.rest), bootPolicy, size, buffer);
  };
  return EFI_ERROR(FetchSized(bytes, fetch)) ? std::nullopt : std::optional(bytes);
}

EFI_STATUS LoadImage(bool bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* buffer,
                     size_t size, EFI_HANDLE* handle) {
  RequireTplAtMost(TPL_CALLBACK, "LoadImage");
  if (!handle || !FindImage(parent)) return EFI_INVALID_PARAMETER;
  Source source;
  std::optional<Bytes> bytes;
  // A buffer wins over a path. `source` then stays empty, so the image gets neither a device nor
  // the path that was passed.
  if (buffer) {
    bytes = CopyOf(ViewBytes(buffer, size));
  } else if (path) {
    bytes = ReadImage(path, bootPolicy, source);
  }
  if (!bytes) return EFI_NOT_FOUND;
  const auto file = ReadPadded<ImageFile>(*bytes);
  if (!std::ranges::equal(file.magic, ImageFile().magic) || file.program >= State().programs.size())
    return EFI_UNSUPPORTED;
  const Program& program = State().programs[file.program];
  // Other load errors end here without an image. EFI_SECURITY_VIOLATION goes on, so the caller
  // gets both a handle and the error.
  if (EFI_ERROR(program.loadStatus) && program.loadStatus != EFI_SECURITY_VIOLATION) return program.loadStatus;

  // `source.rest` is only a view of the path, so the image takes a copy.
  Image& image = AddImage(source.device, CopyOf(source.rest));
  image.loaded.ParentHandle = parent;
  image.loaded.ImageCodeType = program.isDriver ? EfiBootServicesCode : EfiLoaderCode;
  image.loaded.ImageDataType = program.isDriver ? EfiBootServicesData : EfiLoaderData;
  image.program = &program;
  *handle = image.handle;
  return program.loadStatus;
}

EFI_STATUS StartImage(EFI_HANDLE handle, size_t* exitDataSize, char16_t** exitData) {
  RequireTplAtMost(TPL_APPLICATION, "StartImage");  // below TPL_CALLBACK
  Image* image = FindImage(handle);
  if (!image || !image->program || image->started) return EFI_INVALID_PARAMETER;
  if (EFI_ERROR(image->program->loadStatus)) return image->program->loadStatus;
  // Set before the call, so the image cannot be started again from its own entry function. It
  // stays set for a resident driver.
  image->started = true;
  const EFI_STATUS status = image->program->entry(handle);
  if (exitDataSize) *exitDataSize = 0;
  if (exitData) *exitData = nullptr;
  // `status` is a local copy because the image is gone after this.
  if (!image->program->isDriver || EFI_ERROR(status)) RemoveImage(*image);
  return status;
}

// An image that never started is simply dropped. A started one needs an Unload handler that
// succeeds; otherwise it stays loaded.
EFI_STATUS UnloadImage(EFI_HANDLE handle) {
  RequireTplAtMost(TPL_CALLBACK, "UnloadImage");
  const Image* image = FindImage(handle);
  if (!image) return EFI_INVALID_PARAMETER;
  if (image->started) {
    const EFI_STATUS status = image->loaded.Unload ? image->loaded.Unload(handle) : EFI_UNSUPPORTED;
    if (EFI_ERROR(status)) return status;
  }
  RemoveImage(*image);
  return EFI_SUCCESS;
}

}  // namespace

Bytes MakeImage(Program program) {
  ImageFile file;
  // Taken before the push, so it is the index the program is about to get: 0 for the first.
  file.program = static_cast<uint32_t>(State().programs.size());
  State().programs.push_back(std::move(program));
  return CopyOf(BytesOf(file));
}

EFI_HANDLE CreateImageHandle(EFI_HANDLE device, Bytes filePath) { return AddImage(device, std::move(filePath)).handle; }

size_t LoadedImageCount() {
  return static_cast<size_t>(
      std::ranges::count_if(State().loaded, [](const Image& image) { return image.program != nullptr; }));
}

void ProvideImageServices(EFI_BOOT_SERVICES& boot) {
  boot.LoadImage = LoadImage;
  boot.StartImage = StartImage;
  boot.UnloadImage = UnloadImage;
}

}  // namespace sim
