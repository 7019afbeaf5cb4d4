#include "post/screens/version_strings.h"

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "generated/strings.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/firmware_version.h"

namespace {

// The strings print these in hexadecimal, so the digits read as they are written here.
constexpr unsigned kMajorVersion = 2;
constexpr unsigned kMinorVersion = 0x17;
constexpr unsigned kBuildNumber = 0x1246;
constexpr unsigned kBuildYear = 0x2020;

// A string that is filled in already has no conversions left, and stays as it is.
void FillInEveryLanguage(uint16_t token, std::u16string (*fill)(const std::u16string& format)) {
  for (const LanguageEntry& language : LanguageList) {
    const std::optional<std::u16string> format = FindHiiString(DriverHiiHandle, token, language.code);
    if (!format) return;
    SetHiiStringForLanguage(DriverHiiHandle, token, language.code, fill(*format));
  }
}

}  // namespace

std::optional<std::u16string> FormatFirmwareVersionString(const std::u16string& format) {
  auto* versions = LocateProtocol<FirmwareVersionProtocol>();
  const char* text = nullptr;
  if (!versions || EFI_ERROR(versions->GetRecord(FirmwareVersionProtocol::kSetupVersionRecord, &text)) || !text) {
    return std::nullopt;
  }
  const std::string_view record = text;
  if (record.size() < std::string_view("0.00.0000.0000").size()) return std::nullopt;
  const auto field = [&](size_t start, size_t digits) {
    return ParseUnsigned(record.substr(start, digits), 16).value_or(0);
  };
  return Format(format, field(0, 1), field(2, 2), field(5, 4), field(10, 4));
}

void RefreshVersionString() {
  FillInEveryLanguage(STR_VERSION_LINE, [](const std::u16string& format) {
    return FormatFirmwareVersionString(format).value_or(
        Format(format, kMajorVersion, kMinorVersion, kBuildNumber, kBuildYear));
  });
}

void RefreshSignOnStrings() {
  RefreshVersionString();
  FillInEveryLanguage(STR_SETUP_TITLE_LINE, [](const std::u16string& format) { return Format(format, kBuildYear); });
}
