#include "platform/base/hob.h"

#include "platform/base/protocol.h"

std::vector<ByteView> FindHobs(uint16_t type) {
  std::vector<ByteView> blocks;
  const auto* block = static_cast<const uint8_t*>(FindConfigurationTable(EFI_HOB_LIST_GUID));
  while (block) {
    const auto header = ReadPadded<EFI_HOB_GENERIC_HEADER>({block, sizeof(EFI_HOB_GENERIC_HEADER)});
    if (header.HobType == EFI_HOB_TYPE_END_OF_HOB_LIST || header.HobLength < sizeof header) break;
    if (header.HobType == type) blocks.emplace_back(block, header.HobLength);
    block += header.HobLength;
  }
  return blocks;
}

EFI_BOOT_MODE GetBootMode() {
  const std::vector<ByteView> handOffs = FindHobs(EFI_HOB_TYPE_HANDOFF);
  if (handOffs.empty()) return BOOT_WITH_FULL_CONFIGURATION;
  return ReadPadded<EFI_HOB_HANDOFF_INFO_TABLE>(handOffs.front()).BootMode;
}

std::vector<ByteView> FindCapsules() {
  std::vector<ByteView> capsules;
  for (const ByteView block : FindHobs(EFI_HOB_TYPE_UEFI_CAPSULE)) {
    const auto capsule = ReadAt<EFI_HOB_UEFI_CAPSULE>(block);
    if (capsule) capsules.push_back(ViewBytes(reinterpret_cast<const void*>(capsule->BaseAddress), capsule->Length));
  }
  return capsules;
}
