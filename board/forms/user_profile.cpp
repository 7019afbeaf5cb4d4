// The board's settings profile: the settings of its own stores, in a file that says which board, processor family and
// layout it is for. A file is checked whole before any of it is applied.

#include "board/forms/user_profile.h"

#include <array>
#include <cstring>
#include <span>

#include "generated/board_forms.h"
#include "platform/base/bytes.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/setup_helper.h"
#include "platform/uefi/services.h"

namespace board {
namespace {

constexpr uint32_t kMagic = 0x46505842;  // "BXPF"
constexpr uint16_t kPlatform = 0x0910;
// One more whenever a store of the list below changes its layout.
constexpr uint16_t kLayoutVersion = 1;

#pragma pack(push, 1)
struct ProfileHeader {
  uint32_t magic;
  uint16_t platform;
  uint16_t processorFamily;
  uint16_t layoutVersion;
  uint16_t storeCount;
  uint32_t payloadSize;
  uint32_t payloadCrc;
};
#pragma pack(pop)
static_assert(sizeof(ProfileHeader) == 20);

struct StoreRef {
  const VariableId& id;
  size_t size;
};
const std::array<StoreRef, 4> kStores = {{{forms::Setup::kId, sizeof(forms::Setup)},
                                          {forms::Overclocking::kId, sizeof(forms::Overclocking)},
                                          {forms::Sylfa::kId, sizeof(forms::Sylfa)},
                                          {forms::SetupLedData::kId, sizeof(forms::SetupLedData)}}};

uint16_t ProcessorFamily() {
  const uint32_t signature = Cpuid(kCpuidExtendedSignature).eax;
  return static_cast<uint16_t>(((signature >> 8) & 0xF) + ((signature >> 20) & 0xFF));
}

std::span<uint8_t> Cached(const BrixSetupHelperProtocol& setup, const StoreRef& store) {
  void* data = nullptr;
  uint64_t size = 0;
  if (EFI_ERROR(setup.FindCachedVariable(store.id.name, &store.id.guid, &data, &size)) || size < store.size) return {};
  return {static_cast<uint8_t*>(data), store.size};
}

uint32_t Crc(std::span<const uint8_t> bytes) {
  uint32_t crc = 0;
  if (bytes.empty()) return 0;
  gBS->CalculateCrc32(bytes.data(), bytes.size(), &crc);
  return crc;
}

size_t PayloadSize() {
  size_t size = 0;
  for (const StoreRef& store : kStores) size += store.size;
  return size;
}

Bytes ExportedProfile;

ProfileResult Export(uint64_t* size, void** buffer) {
  const auto* setup = LocateProtocol<BrixSetupHelperProtocol>();
  if (!setup) return ProfileResult::kDamaged;
  Bytes payload;
  for (const StoreRef& store : kStores) {
    const std::span<uint8_t> bytes = Cached(*setup, store);
    if (bytes.empty()) return ProfileResult::kDamaged;
    payload.insert(payload.end(), bytes.begin(), bytes.end());
  }
  const ProfileHeader header{kMagic,         kPlatform,      ProcessorFamily(),
                             kLayoutVersion, kStores.size(), static_cast<uint32_t>(payload.size()),
                             Crc(payload)};
  ExportedProfile.assign(reinterpret_cast<const uint8_t*>(&header), reinterpret_cast<const uint8_t*>(&header + 1));
  ExportedProfile.insert(ExportedProfile.end(), payload.begin(), payload.end());
  *size = ExportedProfile.size();
  *buffer = ExportedProfile.data();
  return ProfileResult::kDone;
}

ProfileResult Apply(uint64_t size, const void* buffer) {
  if (!buffer || size < sizeof(ProfileHeader)) return ProfileResult::kDamaged;
  ProfileHeader header;
  std::memcpy(&header, buffer, sizeof header);
  const std::span<const uint8_t> payload{static_cast<const uint8_t*>(buffer) + sizeof header, size - sizeof header};
  if (header.magic != kMagic || header.payloadSize != payload.size() || header.payloadCrc != Crc(payload)) {
    return ProfileResult::kDamaged;
  }
  if (header.platform != kPlatform) return ProfileResult::kWrongPlatform;
  if (header.processorFamily != ProcessorFamily()) return ProfileResult::kWrongProcessorFamily;
  if (header.layoutVersion != kLayoutVersion || header.storeCount != kStores.size() ||
      payload.size() != PayloadSize()) {
    return ProfileResult::kWrongControlVersion;
  }
  const auto* setup = LocateProtocol<BrixSetupHelperProtocol>();
  if (!setup) return ProfileResult::kDamaged;
  std::array<std::span<uint8_t>, kStores.size()> targets;
  for (size_t i = 0; i < kStores.size(); ++i) {
    targets[i] = Cached(*setup, kStores[i]);
    if (targets[i].empty()) return ProfileResult::kWrongControlVersion;
  }
  // Only a profile that is whole and fits every store reaches the settings.
  size_t offset = 0;
  for (const std::span<uint8_t> target : targets) {
    std::memcpy(target.data(), payload.data() + offset, target.size());
    offset += target.size();
  }
  return ProfileResult::kDone;
}

ProfileResult ProfileCallback(ProfileMode mode, uint64_t* size, void** buffer) {
  if (!size || !buffer) return ProfileResult::kDamaged;
  return mode == ProfileMode::kExport ? Export(size, buffer) : Apply(*size, *buffer);
}

}  // namespace

EFI_STATUS LaunchProfileTool() {
  const auto* setup = LocateProtocol<BrixSetupHelperProtocol>();
  if (!setup || !setup->LaunchUserProfile) return EFI_NOT_READY;
  return setup->LaunchUserProfile(ProfileCallback);
}

}  // namespace board
