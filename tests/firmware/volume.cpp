/*
 * Turns a firmware volume image into a list of files and sections and serves it through Firmware
 * Volume 2. Install parses the image once; after that the protocol's calls read `files` directly,
 * so whatever a test adds shows up at the next call. Sections are stored without headers or
 * padding, and BodyOf puts both back when a caller wants a whole file. ReadFile and ReadSection
 * share Deliver, which handles the caller's buffer.
 */
#include "tests/firmware/volume.h"

#include <deque>
#include <fstream>

#include "platform/base/byte_reader.h"
#include "platform/base/device_path.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/uefi/hii.h"
#include "tests/firmware/images.h"

namespace sim {
namespace {

using Protocol = Bound<EFI_FIRMWARE_VOLUME2_PROTOCOL, Volume>;

constexpr size_t kFileAlignment = 8;
constexpr size_t kSectionAlignment = 4;

// The body of the next record, whose `Header` holds the size of both.
template <typename Header>
ByteView ReadRecord(ByteReader& reader, size_t alignment, Header& header) {
  // Alignment counts from the start of the reader's view: with 8, position 13 moves to 16.
  reader.Seek(AlignUp(reader.Position(), alignment));
  header = reader.Read<Header>();
  // A size smaller than the header wraps round to a huge length. Callers must check Ok() before
  // they use the header or the body.
  return reader.Bytes(header.Size - sizeof header);
}

std::vector<Volume::Section> ParseSections(ByteView body) {
  std::vector<Volume::Section> sections;
  for (ByteReader reader(body); !reader.AtEnd();) {
    EFI_COMMON_SECTION_HEADER header;
    const ByteView data = ReadRecord(reader, kSectionAlignment, header);
    if (!reader.Ok()) Violation("a firmware file does not end with its last section");
    sections.push_back({static_cast<uint8_t>(header.Type), CopyOf(data)});
  }
  return sections;
}

std::vector<Volume::File> ParseFiles(ByteView image) {
  std::vector<Volume::File> files;
  ByteReader reader(image);
  // The header gives its own length, and the first file comes after it.
  reader.Seek(ReadPadded<EFI_FIRMWARE_VOLUME_HEADER>(image).HeaderLength);
  while (true) {
    // Erased flash reads as a file too large for the volume.
    EFI_FFS_FILE_HEADER header;
    const ByteView body = ReadRecord(reader, kFileAlignment, header);
    // The only way out of the loop: what follows is no whole file.
    if (!reader.Ok()) return files;
    // A raw file has no section headers, so its body becomes a single raw section and every file
    // has the same shape. Padding files are dropped.
    if (header.Type == EFI_FV_FILETYPE_RAW) {
      files.push_back({header.Name, header.Type, {{EFI_SECTION_RAW, CopyOf(body)}}});
    } else if (header.Type != EFI_FV_FILETYPE_FFS_PAD) {
      files.push_back({header.Name, header.Type, ParseSections(body)});
    }
  }
}

Bytes BodyOf(const Volume::File& file) {
  if (file.type == EFI_FV_FILETYPE_RAW) return file.sections.at(0).data;
  Bytes body;
  for (const auto& [type, data] : file.sections) {
    // Pads before a section, never after the last. A first section with 5 bytes of data ends at 9,
    // so the next one starts at 12.
    body.resize(AlignUp(body.size(), kSectionAlignment));
    Append(body, BytesOf(EFI_COMMON_SECTION_HEADER{
                     static_cast<uint32_t>(data.size() + sizeof(EFI_COMMON_SECTION_HEADER)), type}));
    Append(body, data);
  }
  return body;
}

EFI_STATUS Deliver(ByteView data, void** buffer, size_t* size) {
  if (buffer && *buffer) {
    // The caller's own buffer gets as much as fits, and the size becomes the full one: with 10
    // bytes offered for 24, 10 are copied, 24 is reported and the result is a warning.
    const size_t offered = std::exchange(*size, data.size());
    std::copy_n(data.begin(), std::min(offered, data.size()), static_cast<uint8_t*>(*buffer));
    return offered < data.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
  }
  // A null pointer in `*buffer` asks for a copy from the pool, which then belongs to the caller.
  // Without `buffer` only the size is reported.
  if (buffer) *buffer = PoolCopy(data);
  *size = data.size();
  return EFI_SUCCESS;
}

EFI_STATUS ReadFile(Protocol::Self self, const EFI_GUID* name, void** buffer, size_t* size, uint8_t* type,
                    uint32_t* attributes, uint32_t* authentication) {
  const Volume::File* file = Protocol::OwnerOf(self).Find(*name);
  if (!file) return EFI_NOT_FOUND;
  *type = file->type;
  *attributes = *authentication = 0;
  return Deliver(BodyOf(*file), buffer, size);
}

EFI_STATUS ReadSection(Protocol::Self self, const EFI_GUID* name, uint8_t type, size_t instance, void** buffer,
                       size_t* size, uint32_t* authentication) {
  const Volume::File* file = Protocol::OwnerOf(self).Find(*name);
  if (!file || file->type == EFI_FV_FILETYPE_RAW) return EFI_NOT_FOUND;
  *authentication = 0;
  if (type == EFI_SECTION_ALL) return Deliver(BodyOf(*file), buffer, size);
  for (const Volume::Section& section : file->sections) {
    // The count goes down only at sections of the right type, so instance 1 is the second of that
    // type.
    if (section.type == type && instance-- == 0) return Deliver(section.data, buffer, size);
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS GetNextFile(Protocol::Self self, void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes,
                       size_t* size) {
  const auto& files = Protocol::OwnerOf(self).files;
  // The caller's key holds the index of the next file, so a zeroed key starts from the beginning.
  // It is a reference, which makes the progress last between calls.
  for (auto& next = *static_cast<size_t*>(key); next < files.size();) {
    const Volume::File& file = files[next++];
    // The type is the filter on the way in and the file's type on the way out, so a caller that
    // wants all files must set it again before each call.
    if (*type != EFI_FV_FILETYPE_ALL && *type != file.type) continue;
    *type = file.type;
    *name = file.name;
    *attributes = 0;
    *size = BodyOf(file).size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace

Volume& Volume::Install(ByteView image) {
  // A deque does not move its elements when it grows at the end, so pointers to earlier volumes
  // stay valid.
  auto& volumes = Immortal<std::deque<Volume>>();
  Volume& volume = volumes.emplace_back();
  volume.files = ParseFiles(image);
  volume.protocol_.owner = &volume;
  volume.protocol_.ReadFile = ReadFile;
  volume.protocol_.ReadSection = ReadSection;
  volume.protocol_.GetNextFile = GetNextFile;
  volume.protocol_.KeySize = sizeof(size_t);
  // The count sets the volumes' device paths apart: the first gets 1, the second 2.
  const EFI_GUID name{static_cast<uint32_t>(volumes.size()), 0, 0, {}};
  volume.path_ = AddDevicePathNode({}, MakeNode(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, BytesOf(name)));
  // Gives the volume its handle; the next call adds the second protocol to the same one.
  InstallProtocol(volume.handle_, AsDevicePath(volume.path_));
  InstallProtocol(volume.handle_, &volume.protocol_);
  return volume;
}

// The pointer holds only until `files` grows or shrinks.
Volume::File* Volume::Find(const EFI_GUID& name) {
  const auto found = std::ranges::find(files, name, &File::name);
  return found == files.end() ? nullptr : &*found;
}

void Volume::AddSection(const EFI_GUID& name, uint8_t type, Bytes data) {
  if (!Find(name)) files.push_back({name, EFI_FV_FILETYPE_FREEFORM, {}});
  // Searches again, because adding a file may have moved the others.
  Find(name)->sections.push_back({type, std::move(data)});
}

EFI_HANDLE Volume::CreateImageHandle(const EFI_GUID& name, Bytes packageList) {
  EFI_HANDLE image =
      sim::CreateImageHandle(handle_, AddDevicePathNode({}, MakeNode(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH{{}, name})));
  // The interface points at the bytes of the list. They stay in place when `packageLists_` grows,
  // since moving a vector hands over its storage.
  if (!packageList.empty())
    InstallProtocol(image, packageLists_.emplace_back(std::move(packageList)).data(),
                    EFI_HII_PACKAGE_LIST_PROTOCOL::kGuid);
  return image;
}

Bytes ReadHostFile(const std::string& path) {
  // Opened at the end, so that the position gives the file's size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) Violation("cannot read " + path);
  Bytes bytes(static_cast<size_t>(file.tellg()));
  file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace sim
