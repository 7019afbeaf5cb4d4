#include "engine/strings/languages.h"

#include "platform/base/text.h"
#include "platform/base/variable.h"

std::vector<LanguageEntry> LanguageList;
std::string DisplayLanguage;

namespace {

std::string platformLanguage;

std::string_view PrimaryLanguage(std::string_view code) { return code.substr(0, code.find('-')); }

}  // namespace

const std::string& GetPlatformLanguage(bool refresh) {
  if (refresh || platformLanguage.empty()) {
    platformLanguage = AsciiFromBytes(ReadVariable({u"PlatformLang", EFI_GLOBAL_VARIABLE}).value_or(Bytes()));
  }
  if (platformLanguage.empty()) platformLanguage = kFallbackLanguage;
  return platformLanguage;
}

std::vector<std::string_view> SplitLanguages(std::string_view list) {
  std::vector<std::string_view> codes;
  while (!list.empty()) {
    const std::string_view code = list.substr(0, list.find(';'));
    if (!code.empty()) codes.push_back(code);
    list.remove_prefix(std::min(list.size(), code.size() + 1));
  }
  return codes;
}

std::optional<std::string> PickBestLanguage(std::string_view supported,
                                            std::initializer_list<std::string_view> candidates) {
  const std::vector<std::string_view> codes = SplitLanguages(supported);
  for (std::string_view candidate : candidates) {
    candidate = candidate.substr(0, candidate.find(';'));
    if (candidate.empty()) continue;
    std::string_view related;
    for (std::string_view code : codes) {
      if (code.starts_with(candidate)) return std::string(code);
      if (PrimaryLanguage(code) == PrimaryLanguage(candidate)) related = code;
    }
    if (!related.empty()) return std::string(related);
  }
  return std::nullopt;
}
