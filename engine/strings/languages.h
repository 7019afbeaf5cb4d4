// The languages that setup offers, the one it speaks, and how language codes are matched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFallbackLanguage = "en-US";

struct LanguageEntry {
  std::string code;  // RFC 4646
  std::u16string name;
  uint16_t token = 0;  // of the name, in the driver's own package list
};

// Filled by the POST flow. The language question's value is a position in this list.
extern std::vector<LanguageEntry> LanguageList;

// The language of LoadHiiString. It is read from "PlatformLang" while empty; setup overwrites it when the user picks
// another language.
extern std::string DisplayLanguage;

// A kept copy of "PlatformLang", "en-US" when that cannot be read.
const std::string& GetPlatformLanguage(bool refresh);

// The language of a ';'-separated list that suits the first candidate to find a match: the same code, else the same
// primary language.
std::optional<std::string> PickBestLanguage(std::string_view supported,
                                            std::initializer_list<std::string_view> candidates);

// The non-empty codes of a ';'-separated list.
std::vector<std::string_view> SplitLanguages(std::string_view list);
