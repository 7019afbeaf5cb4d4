// The simulated HII database. Drivers reach it through its protocols; this view is for the configuration routing and
// for tests.
#pragma once

#include <list>
#include <string>

#include "platform/base/bytes.h"
#include "platform/uefi/hii.h"

namespace sim {

struct StringTable {
  std::string language;
  // By token; a gap has no value.
  std::vector<std::optional<std::u16string>> texts;
};

struct PackageList {
  EFI_HII_HANDLE handle;
  EFI_GUID guid;
  EFI_HANDLE driver;
  // As they were added. Changes to strings show only in `strings`.
  std::vector<Bytes> packages;
  std::vector<StringTable> strings;
};

std::list<PackageList>& PackageLists();

// Like OVMF's, the system font has no wide glyphs unless somebody adds them.
void AddWideGlyphs(char16_t first, char16_t last);

}  // namespace sim
