// Fills the version and the year into the driver's banner strings, in every language.
#pragma once

#include <optional>
#include <string>

// With the version that the board reports; nothing when it reports none.
std::optional<std::u16string> FormatFirmwareVersionString(const std::u16string& format);

// The version line alone, or the title line as well.
void RefreshVersionString();
void RefreshSignOnStrings();
