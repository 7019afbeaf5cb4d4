#include "platform/base/ata_identity.h"

#include "platform/base/text.h"

namespace {

struct [[gnu::packed]] IdentifyData {
  uint16_t configuration;
  uint16_t words1[26];
  uint8_t model[40];  // The two characters of each word are swapped.
  uint16_t words47[13];
  uint32_t sectors28;
  uint16_t words62[21];
  uint16_t commandSets;
  uint16_t words84[16];
  uint64_t sectors48;
  uint16_t words104[2];
  uint16_t sectorSizeFlags;
  uint16_t words107[10];
  uint32_t wordsPerSector;
  uint16_t words119[137];
};
static_assert(sizeof(IdentifyData) == 512);

constexpr uint16_t kAtapi = 1 << 15;
constexpr uint16_t kAddressing48 = 1 << 10;
constexpr uint16_t kLongSectorsMask = 0xD000;
constexpr uint16_t kLongSectors = 0x5000;
constexpr uint64_t kUsualSectorSize = 512;

uint64_t Capacity(const IdentifyData& data) {
  if (!(data.commandSets & kAddressing48)) return data.sectors28 * kUsualSectorSize;
  const bool longSectors = (data.sectorSizeFlags & kLongSectorsMask) == kLongSectors;
  return data.sectors48 * (longSectors ? uint64_t{2} * data.wordsPerSector : kUsualSectorSize);
}

}  // namespace

std::optional<AtaIdentity> IdentifyAtaDrive(EFI_DISK_INFO_PROTOCOL& disk) {
  uint32_t size = sizeof(IdentifyData);
  Bytes buffer(size);
  EFI_STATUS status = disk.Identify(&disk, buffer.data(), &size);
  if (status == EFI_BUFFER_TOO_SMALL) {
    buffer.resize(size);
    status = disk.Identify(&disk, buffer.data(), &size);
  }
  if (EFI_ERROR(status)) return std::nullopt;

  auto data = ReadPadded<IdentifyData>(buffer);
  for (size_t i = 0; i < sizeof data.model; i += 2) std::swap(data.model[i], data.model[i + 1]);
  std::string model = AsciiFromBytes(data.model);
  model.erase(model.find_last_not_of(' ') + 1);
  return AtaIdentity{model, (data.configuration & kAtapi) != 0, Capacity(data)};
}
