// Names for the devices of the legacy BIOS.
#pragma once

#include <string>

#include "post/boot/legacy_bios.h"

// The name that the legacy BIOS gives an entry of its table, else its bus and type; then its size, if it is a disk.
std::u16string DescribeLegacyDevice(const BbsInfo& bbs, size_t index);

// By the last bus in the device's path. Empty when that says nothing.
std::u16string GetLegacyDeviceName(const BbsInfo& bbs, size_t index);
