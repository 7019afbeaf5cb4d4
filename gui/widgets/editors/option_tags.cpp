#include "gui/widgets/editors/option_tags.h"

#include <algorithm>

namespace {

struct HexField {
  size_t position;
  size_t digits;
};

constexpr HexField kTextLength = {4, 2};
constexpr HexField kTextColor = {7, 8};
constexpr HexField kBackgroundColor = {16, 8};
constexpr size_t kColorTagSize = 25;

constexpr size_t kStatusOptionCount = 3;
constexpr size_t kStatusModePosition = 2;
constexpr size_t kStatusColorPosition = 7;
constexpr size_t kStatusTagSize = 13;
constexpr size_t kLongestStatus = 128;
constexpr uint32_t kAlertColor = 0xFFFF0037;
constexpr uint32_t kPlainColor = 0xFFFFFFFF;

// Anything but 0-9 and A-F counts as a zero.
uint32_t Read(std::u16string_view tag, HexField field) {
  uint32_t number = 0;
  for (const char16_t character : tag.substr(field.position, field.digits)) {
    const size_t digit = std::u16string_view(u"0123456789ABCDEF").find(character);
    number = number * 16 + (digit == std::u16string_view::npos ? 0 : static_cast<uint32_t>(digit));
  }
  return number;
}

}  // namespace

std::optional<ColorTag> ParseColorTag(std::u16string_view text) {
  if (text.size() < kColorTagSize || !text.starts_with(u"[:C")) return std::nullopt;
  return ColorTag{.text = std::u16string(text.substr(kColorTagSize, Read(text, kTextLength))),
                  .textColor = Read(text, kTextColor),
                  .backgroundColor = Read(text, kBackgroundColor)};
}

std::optional<StatusTag> FindStatusTag(const OptionListContent& content) {
  if (content.options.size() != kStatusOptionCount || !content.options.back().text) return std::nullopt;
  const std::u16string_view text = *content.options.back().text;
  if (text.size() < kStatusTagSize || !text.starts_with(u"[:") || text[kStatusTagSize - 1] != u']') return std::nullopt;
  const size_t length = std::min<size_t>(Read(text, kTextLength), kLongestStatus);
  return StatusTag{.showsStatus = text[kStatusModePosition] != u'N',
                   .text = std::u16string(text.substr(kStatusTagSize, length)),
                   .color = text[kStatusColorPosition] == u'R' ? kAlertColor : kPlainColor};
}

size_t CountOfferedOptions(const OptionListContent& content) {
  return content.options.size() - (FindStatusTag(content) ? 1 : 0);
}
