// What an ATA drive says about itself.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/storage.h"

struct AtaIdentity {
  std::string model;
  bool isAtapi = false;
  uint64_t capacity = 0;  // bytes
};

std::optional<AtaIdentity> IdentifyAtaDrive(EFI_DISK_INFO_PROTOCOL& disk);
