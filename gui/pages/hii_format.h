// Rewrites a string of a package in every language that the package has.
#pragma once

#include <string>

#include "platform/base/format.h"
#include "platform/uefi/hii.h"

// Stops at the first language that fails, and then fails too.
EFI_STATUS SetStringInPackageLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID token, const std::u16string& text);

template <typename... Arguments>
EFI_STATUS FormatHiiStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID token, const char16_t* format,
                                       const Arguments&... arguments) {
  return SetStringInPackageLanguages(handle, token, Format(format, arguments...));
}
