// Reading and writing the strings of HII package lists. Every handle may be kOwnPackageList.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/strings/hii_protocols.h"

inline constexpr uint16_t kInvalidStringToken = 0xFFFF;

// The text of a token in the given language (by default the DisplayLanguage), else in the next best one.
std::optional<std::u16string> FindHiiString(EFI_HII_HANDLE handle, uint16_t token, std::string_view language = {});

// As FindHiiString, with an empty text for a missing one.
std::u16string LoadHiiString(EFI_HII_HANDLE handle, uint16_t token, std::string_view language = {});
inline std::u16string LoadDriverString(uint16_t token) { return LoadHiiString(DriverHiiHandle, token); }

// The text in the language that "PlatformLang" holds right now.
std::optional<std::u16string> GetHiiStringPlatformLanguage(EFI_HII_HANDLE handle, uint16_t token);
EFI_STATUS GetHiiStringIntoBuffer(EFI_HII_HANDLE handle, uint16_t token, std::u16string& buffer);

// The ';'-separated languages of a package list; empty when it has none.
std::string GetSupportedLanguages(EFI_HII_HANDLE handle);

// Token 0 makes a new string. Returns the token, or kInvalidStringToken.
uint16_t SetHiiStringForLanguage(EFI_HII_HANDLE handle, uint16_t token, std::string_view language,
                                 std::u16string_view text);
uint16_t NewHiiStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text);

// A text in each language of a package list.
struct LanguageText {
  std::string language;
  std::u16string text;
  bool operator==(const LanguageText&) const = default;
};
using LanguageTexts = std::vector<LanguageText>;

// The text of `source`'s token for each language that `handle` offers, each as `source` has it in the nearest one.
LanguageTexts LoadHiiStringForLanguagesOf(EFI_HII_HANDLE handle, EFI_HII_HANDLE source, uint16_t token);

// For texts made again each time that a page is shown, such as the numbered prompts of a list: strings cannot be
// deleted, so a text gets one string in each package list for as long as that string still holds it. Texts given by
// language follow a change of language; a single text is the same in all of them.
uint16_t SharedHiiString(EFI_HII_HANDLE handle, const LanguageTexts& texts);
uint16_t SharedHiiString(EFI_HII_HANDLE handle, std::u16string_view text);
// The same for a string of another package list, copied in each language.
uint16_t SharedHiiStringCopy(EFI_HII_HANDLE handle, EFI_HII_HANDLE source, uint16_t token);

// Token 0 makes a new string. Returns the token, which stays 0 when nothing could be made.
uint16_t SetHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text);

// Overwrites a text that must not stay behind, such as a password.
void ClearHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token);
