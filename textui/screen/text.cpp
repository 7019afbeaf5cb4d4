#include "textui/screen/text.h"

#include <algorithm>
#include <utility>

#include "engine/strings/string_images.h"
#include "textui/screen/boxes.h"
#include "textui/screen/screen_buffer.h"

namespace {

constexpr std::u16string_view kEscapeStart = u"\x1b[";
constexpr std::u16string_view kSpelledEscapeStart = u"\\x1b[";
constexpr size_t kMaximumEscapeParameters = 8;

// The length of a sequence with that start at the head of the text, or 0.
size_t EscapeLength(std::u16string_view text, std::u16string_view start) {
  if (!text.starts_with(start)) return 0;
  const size_t end = text.substr(0, start.size() + kMaximumEscapeParameters + 1).find(u'm', start.size());
  return end == text.npos ? 0 : end + 1;
}

std::optional<unsigned> EscapeNumber(std::u16string_view digits) {
  if (digits.empty()) return std::nullopt;
  unsigned number = 0;
  for (const char16_t digit : digits) number = number * 10 + (digit - u'0');
  return number;
}

uint8_t EfiColour(unsigned number, unsigned black) {
  constexpr uint8_t kColours[] = {EFI_BLACK, EFI_RED,     EFI_GREEN, EFI_BROWN,
                                  EFI_BLUE,  EFI_MAGENTA, EFI_CYAN,  EFI_LIGHTGRAY};
  return number - black < std::size(kColours) ? kColours[number - black] : kColours[0];
}

uint8_t ApplyEscape(uint8_t attribute, const ColourEscape& escape) {
  constexpr unsigned kBlackForeground = 30;
  constexpr unsigned kBlackBackground = 40;
  constexpr uint8_t kBright = 0x08;
  uint8_t foreground = attribute & kForegroundMask;
  uint8_t background = attribute >> 4;
  if (escape.background) background = EfiColour(*escape.background, kBlackBackground);
  if (escape.foreground) foreground = EfiColour(*escape.foreground, kBlackForeground);
  if (escape.intensity) foreground = *escape.intensity ? foreground | kBright : foreground & ~kBright;
  return EFI_TEXT_ATTR(foreground, background);
}

// Takes as much of a line as fits off its front.
std::u16string_view TakeWrappedLine(std::u16string_view& rest, size_t width) {
  const size_t fitting = std::max<size_t>(CharsFittingWidth(rest, width), 1);
  if (fitting >= rest.size()) return std::exchange(rest, {});
  const size_t blank = rest.rfind(u' ', fitting - 1);
  const bool atBlank = blank != rest.npos && blank != 0;
  const std::u16string_view line = rest.substr(0, atBlank ? blank : fitting);
  rest.remove_prefix(line.size() + atBlank);
  return line;
}

}  // namespace

size_t TextColumns(std::u16string_view text) { return GetStringDisplayWidth(text) / kColumnDisplayWidth; }

size_t CharsFittingWidth(std::u16string_view text, size_t columns) {
  size_t used = 0;
  for (size_t count = 0; count < text.size(); ++count) {
    used += TextColumns(text.substr(count, 1));
    if (used > columns) return count;
  }
  return text.size();
}

bool IsWideGlyph(char16_t character) { return character > u'~' && TextColumns({&character, 1}) == 2; }

std::u16string_view CutToWidth(std::u16string_view text, size_t columns) {
  return text.substr(0, CharsFittingWidth(text, columns));
}

std::u16string ShortenText(std::u16string_view text, size_t columns, size_t keptColumns) {
  if (TextColumns(text) <= columns) return std::u16string(text);
  return std::u16string(CutToWidth(text, keptColumns)) + u"...";
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    lines.push_back(text.substr(0, text.find_first_of(u"\r\n")));
    text.remove_prefix(lines.back().size());
    text.remove_prefix(text.starts_with(u"\r\n") ? 2 : !text.empty());
  }
  return lines;
}

std::vector<std::u16string> WrapTextToWidth(std::u16string_view text, size_t width) {
  std::vector<std::u16string> lines;
  std::u16string colour;
  for (std::u16string_view rest : SplitLines(text)) {
    do {
      const std::u16string_view line = TakeWrappedLine(rest, width);
      lines.push_back((line.starts_with(kEscapeStart) ? u"" : colour) + std::u16string(line));
      TrackColourEscape(line, colour);
    } while (!rest.empty());
  }
  return lines;
}

std::optional<ColourEscape> ParseColourEscape(std::u16string_view text) {
  ColourEscape escape{.length = EscapeLength(text, kEscapeStart)};
  if (escape.length == 0) return std::nullopt;
  std::u16string_view numbers = text.substr(kEscapeStart.size(), escape.length - kEscapeStart.size() - 1);
  for (std::optional<unsigned>* field : {&escape.intensity, &escape.foreground}) {
    const size_t separator = numbers.find(u';');
    if (separator == numbers.npos) break;
    *field = EscapeNumber(numbers.substr(0, separator));
    numbers.remove_prefix(separator + 1);
  }
  escape.background = EscapeNumber(numbers.substr(0, numbers.find(u';')));
  return escape;
}

void TrackColourEscape(std::u16string_view text, std::u16string& remembered) {
  for (; !text.empty(); text.remove_prefix(1)) {
    if (const size_t length = EscapeLength(text, kEscapeStart)) remembered = text.substr(0, length);
  }
}

std::u16string StripEscapeSequences(std::u16string_view text) {
  std::u16string plain;
  while (!text.empty()) {
    const size_t length = std::max(EscapeLength(text, kEscapeStart), EscapeLength(text, kSpelledEscapeStart));
    if (length == 0) plain.push_back(text.front());
    text.remove_prefix(std::max<size_t>(length, 1));
  }
  return plain;
}

void DrawString(size_t column, size_t row, std::u16string_view text, uint8_t attribute) {
  const size_t columns = TextColumns(text);
  if (row >= ScreenRows || column >= ActiveScreenBuffer.size() || columns == 0) return;
  size_t cell = CellIndex(column, row);
  if (attribute != kKeepAttribute) {
    const size_t end = std::min(cell + columns, ActiveScreenBuffer.size());
    for (size_t covered = cell; covered < end; ++covered) ActiveScreenBuffer[covered].attribute = attribute;
  }

  uint8_t current = attribute;
  while (!text.empty() && cell < ActiveScreenBuffer.size()) {
    if (const std::optional<ColourEscape> escape = ParseColourEscape(text)) {
      current = ApplyEscape(attribute, *escape);
      text.remove_prefix(escape->length);
      continue;
    }
    const char16_t character = text.front();
    text.remove_prefix(1);
    if (character == NARROW_CHAR || character == WIDE_CHAR) continue;
    ActiveScreenBuffer[cell].character = character;
    if (current != kKeepAttribute) ActiveScreenBuffer[cell].attribute = current;
    cell += IsWideGlyph(character) ? 2 : 1;
  }
}

void DrawAlignedString(size_t left, size_t right, size_t row, TextAlignment alignment, std::u16string_view text,
                       uint8_t attribute) {
  const size_t room = Remaining(right, left);
  const size_t columns = TextColumns(text);
  if (alignment == TextAlignment::kRight) left += Remaining(room, columns);
  if (alignment == TextAlignment::kCenter) {
    left += CenteredStart(room, columns);
    text = CutToWidth(text, room);
  }
  DrawString(left, row, text, attribute);
}

void DrawWrappedText(size_t column, size_t row, size_t width, size_t maximumLines, std::u16string_view text,
                     uint8_t attribute) {
  const size_t end = row + maximumLines;
  bool followsDrawnLine = false;
  for (const std::u16string& line : WrapTextToWidth(text, width)) {
    if (row == end) return;
    // One empty line after each line takes no row.
    followsDrawnLine = !(followsDrawnLine && line.empty());
    if (followsDrawnLine) DrawString(column, row++, line, attribute);
  }
}

void DrawBlanks(size_t column, size_t row, size_t count, uint8_t attribute) {
  DrawString(column, row, std::u16string(count, u' '), attribute);
}

void SetScreenCell(char16_t character, size_t cell) {
  if (cell < ActiveScreenBuffer.size()) ActiveScreenBuffer[cell] = {character, kWhiteOnBlack};
}
