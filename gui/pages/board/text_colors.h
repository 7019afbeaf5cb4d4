// The colour escapes in the texts of the hardware data providers.
#pragma once

inline constexpr char16_t WarningColourEscape[] = u"\x1B[;42;m";
inline constexpr char16_t kLabelColourEscape[] = u"\x1B[;37;m";
inline constexpr char16_t kValueColourEscape[] = u"\x1B[;45;m";
