// The update server's index: a text of tagged entries that says which firmware versions it offers and where each one
// lies. The server is outside our control, so nothing in the text is trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UpdateIndexEntry {
  uint64_t Version = 0;
  uint16_t ReleaseYear = 0;  // Minus 2000.
  uint8_t ReleaseMonth = 0;
  uint8_t ReleaseDay = 0;
  std::u16string ROMPath;  // The path without its last part, e.g. "\pub\x".
  std::u16string Name;     // The last part, e.g. "f.zip".

  // Whether the entry names a file that can be fetched.
  bool Complete() const { return !Name.empty(); }
};

struct UpdateIndex {
  static constexpr size_t kMaxEntries = 20;
  // What an index without entries offers: a version below every real one.
  static constexpr uint64_t kNoVersion = 315;

  std::vector<UpdateIndexEntry> entries;  // As read, at most kMaxEntries.
  // The highest complete entry, or Version kNoVersion and no file.
  UpdateIndexEntry newest{.Version = kNoVersion};
};

UpdateIndex AnalyzeIdx(std::string_view text);
