#include "engine/vars/nvar_store.h"

#include <numeric>
#include <string>

#include "platform/base/byte_reader.h"
#include "platform/base/text.h"

namespace {

struct [[gnu::packed]] NvarHeader {
  uint32_t signature;
  uint16_t size;
  uint32_t next : 24;
  uint32_t flags : 8;
};
static_assert(sizeof(NvarHeader) == 10);

constexpr uint32_t kSignature = 0x5241564E;  // "NVAR"
constexpr uint32_t kNoNextVersion = 0xFFFFFF;
constexpr uint16_t kErasedSize = 0xFFFF;
constexpr uint8_t kErasedFlags = 0xFF;

enum NvarFlag : uint8_t {
  kAsciiName = 0x02,
  kInlineGuid = 0x04,
  kDataOnly = 0x08,
  kExtendedHeader = 0x10,
  kValid = 0x80,
};

// The extended header ends the record: a byte of flags comes first in it, its own 16-bit size last.
constexpr size_t kSmallestExtendedHeader = 3;
constexpr uint8_t kExtendedChecksum = 0x01;

// The header, if its size can be trusted enough to step over the record.
std::optional<NvarHeader> HeaderAt(ByteView image, size_t offset) {
  const auto header = ReadAt<NvarHeader>(image, offset);
  const bool usable = header && header->size != kErasedSize && header->size > sizeof(NvarHeader) &&
                      RangeFits(offset, header->size, image.size());
  return usable ? header : std::nullopt;
}

// The link to the next version is written later, so it is not summed.
bool ChecksumHolds(const NvarHeader& header, ByteView body) {
  const unsigned start = (header.size & 0xFF) + (header.size >> 8) + header.flags;
  return static_cast<uint8_t>(std::accumulate(body.begin(), body.end(), start)) == 0;
}

}  // namespace

struct NvarStore::Record {
  size_t offset;
  NvarHeader header;
  EFI_GUID guid{};
  std::u16string name;
  ByteView data;

  bool IsHead() const { return (header.flags & kValid) && !(header.flags & kDataOnly); }
};

std::optional<NvarStore::Record> NvarStore::NvarIsValidRecord(size_t offset) const {
  const auto header = HeaderAt(image_, offset);
  if (!header || header->signature != kSignature || header->flags == kErasedFlags) return std::nullopt;
  const size_t next = header->next;
  if (next != kNoNextVersion && (next < header->size || offset + next >= image_.size())) return std::nullopt;

  ByteView body = image_.subspan(offset, header->size).subspan(sizeof(NvarHeader));
  if (header->flags & kExtendedHeader) {
    if (body.size() < kSmallestExtendedHeader) return std::nullopt;
    const size_t size = ReadPadded<uint16_t>(body.last(sizeof(uint16_t)));
    if (size < kSmallestExtendedHeader || size > body.size()) return std::nullopt;
    const bool summed = (body.last(size).front() & kExtendedChecksum) && (header->flags & kValid);
    if (summed && !ChecksumHolds(*header, body)) return std::nullopt;
    body = body.first(body.size() - size);
  }

  Record record{offset, *header};
  ByteReader reader(body);
  if (!(header->flags & kDataOnly)) {
    if (header->flags & kInlineGuid) {
      record.guid = reader.Read<EFI_GUID>();
    } else {
      const size_t fromEnd = (reader.U8() + size_t{1}) * sizeof(EFI_GUID);
      if (fromEnd > image_.size()) return std::nullopt;
      record.guid = ReadPadded<EFI_GUID>(image_.last(fromEnd));
    }
    record.name = header->flags & kAsciiName ? Widen(reader.AsciiString()) : reader.Utf16String();
  }
  record.data = reader.Rest();
  return reader.Ok() ? std::optional(record) : std::nullopt;
}

ByteView NvarStore::NvarFollowUpdates(Record newest) const {
  while (newest.header.next != kNoNextVersion) {
    std::optional<Record> update = NvarIsValidRecord(newest.offset + newest.header.next);
    if (!update) break;
    newest = std::move(*update);
  }
  return newest.data;
}

std::optional<ByteView> NvarStore::NvarGetVariable(std::u16string_view name, const EFI_GUID& guid) const {
  if (!NvarIsValidRecord(0)) return std::nullopt;
  size_t offset = 0;
  while (const auto header = HeaderAt(image_, offset)) {
    const std::optional<Record> record = NvarIsValidRecord(offset);
    if (record && record->IsHead() && record->guid == guid && record->name == name) return NvarFollowUpdates(*record);
    offset += header->size;
  }
  return std::nullopt;
}
