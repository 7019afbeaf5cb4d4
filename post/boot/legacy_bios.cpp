#include "post/boot/legacy_bios.h"

#include "platform/base/protocol.h"

EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios() {
  static EFI_LEGACY_BIOS_PROTOCOL* bios = nullptr;
  if (!bios) bios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  return bios;
}

std::optional<BbsInfo> GetBbsInfo() {
  EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
  uint16_t driveCount = 0;
  uint16_t entryCount = 0;
  HDD_INFO* drives = nullptr;
  BBS_TABLE* table = nullptr;
  if (!bios || EFI_ERROR(bios->GetBbsInfo(bios, &driveCount, &drives, &entryCount, &table))) return std::nullopt;
  return BbsInfo{{drives, driveCount}, {table, entryCount}};
}
