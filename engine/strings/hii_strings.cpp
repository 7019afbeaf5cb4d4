#include "engine/strings/hii_strings.h"

#include <algorithm>
#include <vector>

#include "engine/strings/languages.h"
#include "platform/base/pool.h"
#include "platform/base/scope.h"
#include "platform/base/text.h"

namespace {

EFI_HII_HANDLE Resolve(EFI_HII_HANDLE handle) { return handle == kOwnPackageList ? DriverHiiHandle : handle; }

EFI_STATUS GetString(EFI_HII_HANDLE handle, uint16_t token, const std::string& language, std::u16string& text) {
  Bytes buffer;
  const EFI_STATUS status = FetchSized(buffer, [&](size_t* size, void* data) {
    char16_t probe = 0;  // Some databases refuse a null buffer even when its size is 0.
    return HiiString->GetString(HiiString, language.c_str(), handle, token,
                                data ? static_cast<char16_t*>(data) : &probe, size, nullptr);
  });
  text = Utf16FromBytes(buffer);
  Wipe(buffer);  // Passwords travel as strings too.
  return status;
}

// Translations are often incomplete, so a string that the best language lacks is taken from any other.
std::optional<std::u16string> GetHiiStringBestLanguage(EFI_HII_HANDLE handle, uint16_t token,
                                                       std::string_view language) {
  handle = Resolve(handle);
  const std::string supported = GetSupportedLanguages(handle);
  const auto best = PickBestLanguage(supported, {language, GetPlatformLanguage(false), kFallbackLanguage, supported});
  if (!best || token == 0) return std::nullopt;

  std::u16string text;
  if (!EFI_ERROR(GetString(handle, token, *best, text))) return text;
  if (!EFI_ERROR(GetString(handle, token, std::string(kFallbackLanguage), text))) return text;
  for (std::string_view other : SplitLanguages(supported)) {
    if (!EFI_ERROR(GetString(handle, token, std::string(other), text))) return text;
  }
  return std::nullopt;
}

uint16_t StoreString(EFI_HII_HANDLE handle, uint16_t token, const std::string& language, std::u16string_view text) {
  std::u16string terminated(text);
  const ScopeExit wipe([&] { Wipe(terminated); });
  const EFI_STATUS status =
      token ? HiiString->SetString(HiiString, handle, token, language.c_str(), terminated.c_str(), nullptr)
            : HiiString->NewString(HiiString, handle, &token, language.c_str(), nullptr, terminated.c_str(), nullptr);
  return EFI_ERROR(status) ? kInvalidStringToken : token;
}

// Walks the package list's own languages: a lookup can end in any of them, whichever ones setup offers.
std::vector<std::string> TextLanguages(EFI_HII_HANDLE handle) {
  const std::string supported = GetSupportedLanguages(handle);
  std::vector<std::string> languages;
  for (std::string_view language : SplitLanguages(supported)) {
    if (!language.starts_with("x-")) languages.emplace_back(language);  // keywords for scripts, not texts
  }
  return languages;
}

// A new string with each text in its language. Returns its token, or kInvalidStringToken.
uint16_t StoreTexts(EFI_HII_HANDLE handle, const LanguageTexts& texts) {
  uint16_t token = 0;
  for (const LanguageText& text : texts) {
    const uint16_t stored = StoreString(Resolve(handle), token, text.language, text.text);
    if (stored != kInvalidStringToken) token = stored;
  }
  return token ? token : kInvalidStringToken;
}

}  // namespace

std::optional<std::u16string> FindHiiString(EFI_HII_HANDLE handle, uint16_t token, std::string_view language) {
  if (DisplayLanguage.empty()) DisplayLanguage = GetPlatformLanguage(true);
  return GetHiiStringBestLanguage(handle, token, language.empty() ? DisplayLanguage : language);
}

std::u16string LoadHiiString(EFI_HII_HANDLE handle, uint16_t token, std::string_view language) {
  return FindHiiString(handle, token, language).value_or(u"");
}

std::optional<std::u16string> GetHiiStringPlatformLanguage(EFI_HII_HANDLE handle, uint16_t token) {
  return GetHiiStringBestLanguage(handle, token, GetPlatformLanguage(true));
}

EFI_STATUS GetHiiStringIntoBuffer(EFI_HII_HANDLE handle, uint16_t token, std::u16string& buffer) {
  std::optional<std::u16string> text = GetHiiStringPlatformLanguage(handle, token);
  if (!text) return EFI_NOT_FOUND;
  buffer = std::move(*text);
  return EFI_SUCCESS;
}

std::string GetSupportedLanguages(EFI_HII_HANDLE handle) {
  handle = Resolve(handle);
  if (!handle || EFI_ERROR(LocateHiiProtocols())) return {};
  Bytes list;
  FetchSized(list, [handle](size_t* size, void* data) {
    char probe = 0;
    return HiiString->GetLanguages(HiiString, handle, data ? static_cast<char*>(data) : &probe, size);
  });
  return AsciiFromBytes(list);
}

uint16_t SetHiiStringForLanguage(EFI_HII_HANDLE handle, uint16_t token, std::string_view language,
                                 std::u16string_view text) {
  const auto best = PickBestLanguage(GetSupportedLanguages(handle), {language});
  return best ? StoreString(Resolve(handle), token, *best, text) : kInvalidStringToken;
}

uint16_t NewHiiStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text) {
  const uint16_t token = SetHiiStringAllLanguages(handle, 0, text);
  return token ? token : kInvalidStringToken;
}

LanguageTexts LoadHiiStringForLanguagesOf(EFI_HII_HANDLE handle, EFI_HII_HANDLE source, uint16_t token) {
  LanguageTexts texts;
  for (std::string_view language : TextLanguages(handle)) {
    texts.push_back({std::string(language), LoadHiiString(source, token, language)});
  }
  return texts;
}

uint16_t SharedHiiString(EFI_HII_HANDLE handle, const LanguageTexts& texts) {
  struct Made {
    EFI_HII_HANDLE handle;
    LanguageTexts texts;
    uint16_t token;
  };
  static auto& made = *new std::vector<Made>;
  if (texts.empty()) return kInvalidStringToken;
  auto entry = std::ranges::find_if(made, [&](const Made& m) { return m.handle == handle && m.texts == texts; });
  if (entry == made.end()) {
    // Looking up a token that is not there walks every language of the package list in vain.
    return made.insert(made.end(), {handle, texts, StoreTexts(handle, texts)})->token;
  }
  // The package list may have been replaced, or the string given another text, since.
  const LanguageText& first = texts.front();
  if (FindHiiString(handle, entry->token, first.language) != first.text) entry->token = StoreTexts(handle, texts);
  return entry->token;
}

uint16_t SharedHiiString(EFI_HII_HANDLE handle, std::u16string_view text) {
  LanguageTexts texts;
  for (std::string_view language : TextLanguages(handle))
    texts.push_back({std::string(language), std::u16string(text)});
  return SharedHiiString(handle, texts);
}

uint16_t SharedHiiStringCopy(EFI_HII_HANDLE handle, EFI_HII_HANDLE source, uint16_t token) {
  return SharedHiiString(handle, LoadHiiStringForLanguagesOf(handle, source, token));
}

uint16_t SetHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text) {
  for (std::string_view language : TextLanguages(handle)) {
    const uint16_t stored = StoreString(Resolve(handle), token, std::string(language), text);
    if (stored != kInvalidStringToken) token = stored;
  }
  return token;
}

void ClearHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token) {
  if (token != 0 && token != kInvalidStringToken) SetHiiStringAllLanguages(handle, token, u"");
}
