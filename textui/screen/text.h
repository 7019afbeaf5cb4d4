// Measuring, wrapping and drawing text. Texts may hold glyphs that are two columns wide, and colour escape sequences:
// ESC [ intensity ; foreground ; background m. Drawing changes only the ActiveScreenBuffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Draws characters in the colours that their cells already have.
inline constexpr uint8_t kKeepAttribute = 0;

enum class TextAlignment : uint8_t { kCenter = 0, kLeft = 1, kRight = 2 };

// The characters of an escape sequence count like any others.
size_t TextColumns(std::u16string_view text);
size_t CharsFittingWidth(std::u16string_view text, size_t columns);
bool IsWideGlyph(char16_t character);

std::u16string_view CutToWidth(std::u16string_view text, size_t columns);
// A text wider than `columns` is cut to `keptColumns` and ends in "...".
std::u16string ShortenText(std::u16string_view text, size_t columns, size_t keptColumns);

// Lines end at LF, CR LF or CR. A line end at the very end starts no further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// Breaks at blanks where it can. A colour that one line switches on is repeated at the start of the next.
std::vector<std::u16string> WrapTextToWidth(std::u16string_view text, size_t width);

struct ColourEscape {
  size_t length = 0;
  std::optional<unsigned> intensity;
  std::optional<unsigned> foreground;
  std::optional<unsigned> background;
};

// The sequence with which the text begins.
std::optional<ColourEscape> ParseColourEscape(std::u16string_view text);
// Leaves the last sequence of the text in `remembered`, if it has any.
void TrackColourEscape(std::u16string_view text, std::u16string& remembered);
// Also removes the spelled form "\x1b[...m" that string tables carry.
std::u16string StripEscapeSequences(std::u16string_view text);

// Text that passes the end of its row goes on in the next one.
void DrawString(size_t column, size_t row, std::u16string_view text, uint8_t attribute);
void DrawAlignedString(size_t left, size_t right, size_t row, TextAlignment alignment, std::u16string_view text,
                       uint8_t attribute);
void DrawWrappedText(size_t column, size_t row, size_t width, size_t maximumLines, std::u16string_view text,
                     uint8_t attribute);
void DrawBlanks(size_t column, size_t row, size_t count, uint8_t attribute);
// In white on black.
void SetScreenCell(char16_t character, size_t cell);
