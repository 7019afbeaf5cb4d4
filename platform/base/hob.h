// What the earlier boot phase handed off: the boot mode and any capsules.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/hob.h"

// BOOT_WITH_FULL_CONFIGURATION when nothing was handed off.
EFI_BOOT_MODE GetBootMode();

// Every block of one type, header included.
std::vector<ByteView> FindHobs(uint16_t type);

// The memory of every capsule that a capsule block describes.
std::vector<ByteView> FindCapsules();
