// The tags with which a form's option texts colour a row or turn a drop-down into a status display. The texts come
// from other drivers, so every position is checked: a text too short for its tag has none, and is shown as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/widgets/value.h"

// "[:C,05,FFFF0000,FF00FF00]Hello": the text's length, its colour and its background.
struct ColorTag {
  std::u16string text;
  uint32_t textColor;
  uint32_t backgroundColor;
};

// "[:S,05,R,,,,]ALERT" as the third of three options. With N in place of S the drop-down works as usual.
struct StatusTag {
  bool showsStatus;
  std::u16string text;
  uint32_t color;
};

std::optional<ColorTag> ParseColorTag(std::u16string_view text);
std::optional<StatusTag> FindStatusTag(const OptionListContent& content);

// A status tag is never offered as a choice.
size_t CountOfferedOptions(const OptionListContent& content);
