// Which disk sits on which of the board's four SATA ports and its M.2 slot.
#pragma once

#include <string>

inline constexpr size_t kStoragePorts = 5;

void ScanStoragePorts();

// As of the last scan.
std::u16string GetStoragePortText(size_t port);
