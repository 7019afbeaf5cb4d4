/*
 * Sets one text under the same token for each language the package lists; after a failure,
 * languages already written keep the new text.
 */
#include "gui/pages/hii_format.h"

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"

EFI_STATUS SetStringInPackageLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID token, const std::u16string& text) {
  const std::string languages = GetSupportedLanguages(handle);
  if (languages.empty()) return EFI_NOT_FOUND;
  for (const std::string_view language : SplitLanguages(languages)) {
    if (SetHiiStringForLanguage(handle, token, language, text) == kInvalidStringToken) return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}
