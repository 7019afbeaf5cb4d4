/*
 * Turns a source string into plain text plus a list of colour changes, then measures, wraps,
 * aligns and draws it. SetText must run first; the const methods work on its result. Counting and
 * drawing both get their line ends from LineLength, so a height from GetBounds matches the breaks
 * that Draw makes for the same format and paint. Pen positions are fixed-point numbers, cut down
 * to whole pixels only when a width or a glyph position is handed out.
 */
#include "gui/runtime/text_box.h"

#include <algorithm>
#include <array>

#include "gfx/typeface.h"
#include "gui/runtime/line_breaks.h"
#include "platform/base/text.h"
#include "platform/uefi/console.h"

namespace {

constexpr uint64_t kFirstColorCode = 30;
constexpr std::array<gfx::Color, 16> kEscapeColors = {
    0xFF000000, 0xFFFF0037, 0xFF178918, 0xFFFFF100, 0xFF5BEBE5, 0xFFF421CC, 0xFF08E0E0, 0xFF9E9E9E,
    0xFF101010, 0xFF1010FF, 0xFF10FF10, 0xFF10FFFF, 0xFFFF1010, 0xFFFF10F0, 0xFFFFFF10, 0xFFFFFFFF};

// `length` counts the whole sequence, opening and 'm' included. `color` is empty when the sequence
// names none; it is then still removed from the text.
struct Escape {
  size_t length;
  std::optional<gfx::Color> color;
};

// The sequence that `text` begins with: an opening, fields parted by ';' of which the second is the colour, and 'm'.
std::optional<Escape> ParseEscape(std::u16string_view text) {
  constexpr size_t kMaxFieldsLength = 8;
  // String tables spell the escape character out.
  for (const std::u16string_view opening : {u"\x1b[", u"\\x1b["}) {
    if (!text.starts_with(opening)) continue;
    // One more than the longest run of fields, so that an 'm' right after eight characters is
    // still found. Without an 'm' in reach the text is no escape and stays visible.
    const size_t fieldsLength = text.substr(opening.size(), kMaxFieldsLength + 1).find(u'm');
    if (fieldsLength == text.npos) break;

    Escape escape{opening.size() + fieldsLength + 1, std::nullopt};
    const std::u16string_view fields = text.substr(opening.size(), fieldsLength);
    // With no ';' at all, npos + 1 wraps to 0 and the search for the end fails too, so no colour
    // results. The second field also needs a ';' after it: "1;31;40m" gives a colour, "1;31m" does
    // not.
    const size_t start = fields.find(u';') + 1;
    const size_t end = fields.find(u';', start);
    if (end != fields.npos) {
      // 31 gives index 1. A number below 30, or a field that is no number, wraps to a huge
      // unsigned index and falls back to entry 0.
      const uint64_t index = ParseUnsigned(fields.substr(start, end - start)).value_or(0) - kFirstColorCode;
      escape.color = kEscapeColors[index < kEscapeColors.size() ? index : 0];
    }
    return escape;
  }
  return std::nullopt;
}

// Counts control characters, the newline among them, as blanks.
bool IsBlank(char32_t character) { return character <= u' '; }

// Control characters have no glyphs; they take the room of a blank.
char32_t TakeGlyph(std::u16string_view& text) { return std::max<char32_t>(gfx::TakeCodePoint(text), u' '); }

// Brings a pixel width into the fixed-point unit of Pen::Position, so the two can be compared
// directly.
int64_t ToAdvance(float width) { return static_cast<int64_t>(double{width} * (1 << gfx::kAdvanceFractionBits)); }

bool Wraps(LineMode mode) { return mode == LineMode::kWrapWords || mode == LineMode::kWrapCharacters; }

float LineLeft(std::u16string_view line, const CTextBox::Format& format, const gfx::Paint& paint) {
  if (format.horizontalAlign == gfx::TextAlign::kLeft) return format.box.left;
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // Measured without the trailing blanks, which would push the visible text off its anchor. With
  // the anchor at 100 and a width of 61, a centred line starts at 70 and a right-aligned one at
  // 39; neither starts left of 0.
  const int32_t width = MeasureText(line, paint);
  const int32_t before = format.horizontalAlign == gfx::TextAlign::kCenter ? width / 2 : width;
  return std::max(format.anchorX - static_cast<float>(before), 0.0f);
}

}  // namespace

int32_t MeasureText(std::u16string_view text, const gfx::Paint& paint) {
  gfx::Pen pen(paint);
  for (std::u16string_view rest = text; !rest.empty();) {
    const size_t start = text.size() - rest.size();
    pen.Advance(gfx::MarkForm(TakeGlyph(rest), text, start));
  }
  return static_cast<int32_t>(pen.Position() >> gfx::kAdvanceFractionBits);
}

// Takes at least one glyph of a text that is not empty, even at width 0, so a caller stepping
// through the text moves on. With glyphs 10 pixels wide and a width of 25 it returns 3. Unlike
// CountLineChars, it does not look for newlines.
size_t CountCharsInWidth(std::u16string_view text, const gfx::Paint& paint, float width) {
  const int64_t limit = ToAdvance(width);
  gfx::Pen pen(paint);
  std::u16string_view rest = text;
  while (!rest.empty()) {
    const size_t start = text.size() - rest.size();
    pen.Advance(gfx::MarkForm(TakeGlyph(rest), text, start));
    if (pen.Position() >= limit) break;
  }
  return text.size() - rest.size();
}

// Walks the glyphs, noting possible breaks, until one passes the limit, then picks the best break
// seen. With 10-pixel glyphs, a width of 60 and no bound words, "ab cd ef" gives 6: the second
// blank ends exactly at 60 and still fits, the 'e' does not. The result is 0 only for an empty
// text.
size_t CountLineChars(std::u16string_view text, const gfx::Paint& paint, float width) {
  // The newline stays in the line, so an empty line has length 1 and the next one starts behind
  // it.
  if (const size_t newline = text.find(u'\n'); newline != text.npos) text = text.substr(0, newline + 1);
  const int64_t limit = ToAdvance(width);
  gfx::Pen pen(paint);
  // The latest place where a new line may begin; 0 means none has been found.
  size_t wordStart = 0;
  // Where a word that is longer than the line is cut at the latest without starting a line with a closing mark.
  size_t cut = 0;
  char32_t previous = u' ';
  // The letters of the word so far, punctuation left out.
  char32_t firstLetter = 0;
  size_t letters = 0;
  // The first blank after a bound word, where the line ends only when no other blank can end it.
  size_t boundBlank = 0;
  for (std::u16string_view rest = text; !rest.empty();) {
    const size_t start = text.size() - rest.size();
    const char32_t character = TakeGlyph(rest);
    const size_t end = text.size() - rest.size();
    if (start > 0 && !IsBlank(character) && !IsBlank(previous)) {
      // A copy, so that looking one glyph ahead does not consume it.
      std::u16string_view ahead = rest;
      const char32_t next = ahead.empty() ? 0 : TakeGlyph(ahead);
      if (line_breaks::MayBreakBetween(previous, character, next)) wordStart = start;
      if (line_breaks::MayStartLine(character) && line_breaks::MayEndLine(previous)) cut = start;
    }
    previous = character;
    pen.Advance(gfx::MarkForm(character, text, start));
    if (IsBlank(character)) {
      // After a bound word wordStart stays where it was, in front of that word, so a break there
      // takes the word down together with the one that follows.
      if (line_breaks::BindsToNextWord(firstLetter, letters)) {
        if (boundBlank == 0) boundBlank = end;
      } else {
        wordStart = end;
      }
      letters = 0;
    } else if (line_breaks::MayStartLine(character) && line_breaks::MayEndLine(character) && letters++ == 0) {
      firstLetter = character;
    }
    if (pen.Position() <= limit) continue;

    // The whole run of blanks goes with this line, so the next begins with a word. `rest` stops at
    // the first newline, so the run cannot reach past it.
    if (IsBlank(character)) return end + (std::ranges::find_if_not(rest, IsBlank) - rest.begin());
    if (wordStart != 0) return wordStart;
    if (boundBlank != 0) return boundBlank;
    // A first glyph wider than the line is taken all the same; returning 0 would keep the callers'
    // loops on the spot.
    if (start == 0) return end;
    return cut != 0 ? cut : start;
  }
  return text.size();
}

void CTextBox::SetText(std::u16string_view source) {
  text_.clear();
  colors_.clear();
  while (!source.empty()) {
    if (const auto escape = ParseEscape(source)) {
      // The index counts characters of the stripped text, so the list is in ascending order, as
      // the binary search in DrawLine needs.
      if (escape->color) colors_.push_back({text_.size(), *escape->color});
      source.remove_prefix(escape->length);
      continue;
    }
    // The directives for the text console's glyph widths mean nothing here.
    if (source.front() < NARROW_CHAR || source.front() > NON_BREAKING_CHAR) text_.push_back(source.front());
    source.remove_prefix(1);
  }
}

size_t CTextBox::LineLength(size_t start, const Format& format, const gfx::Paint& paint) const {
  const bool byWords = format.mode == LineMode::kCutAtWord || format.mode == LineMode::kWrapWords;
  return (byWords ? CountLineChars : CountCharsInWidth)(std::u16string_view(text_).substr(start), paint,
                                                        format.box.Width());
}

size_t CTextBox::CountLines(const Format& format, const gfx::Paint& paint) const {
  if (format.box.Width() <= 0) return 0;
  // The modes that cut show a single line, whatever the length of the text.
  const size_t most = Wraps(format.mode) ? kMaxLines : 1;
  size_t lines = 0;
  for (size_t start = 0; start < text_.size() && lines < most; ++lines) start += LineLength(start, format, paint);
  return lines;
}

float CTextBox::GetBounds(const Format& format, const gfx::Paint& paint) const {
  return static_cast<float>(CountLines(format, paint)) * format.LineHeight(paint);
}

float CTextBox::BlockTop(const Format& format, const gfx::Paint& paint) const {
  if (format.verticalAlign == VerticalTextAlign::kTop) return format.box.top;
  // A text that is too long for its box loses its end, not its beginning.
  const float lineHeight = format.LineHeight(paint);
  // At least one line counts as fitting. With lines of 22 and a box of 88, two lines leave 44
  // spare and are centred 22 down; six lines count as four, leave nothing spare and start at the
  // top.
  const float fitting = static_cast<float>(std::max(gfx::RoundToPixel(format.box.Height() / lineHeight), 1));
  const float spare = format.box.Height() - std::min(GetBounds(format, paint), fitting * lineHeight);
  return format.box.top + (format.verticalAlign == VerticalTextAlign::kCenter ? spare / 2 : spare);
}

void CTextBox::Draw(gfx::Canvas& canvas, const Format& format, gfx::Paint paint) const {
  if (format.box.Width() <= 0 || text_.empty()) return;
  const std::u16string_view text = text_;
  const float lineHeight = format.LineHeight(paint);
  const float ascent = gfx::Typeface::Of(paint).Metrics(paint.textSize).ascent;
  // Cleared once drawn, so that on later lines `*caret - start` cannot wrap below zero. An index
  // past the end of the text draws no caret.
  std::optional<size_t> caret = format.caret;

  float top = BlockTop(format, paint);
  for (size_t line = 0, start = 0; line < kMaxLines; ++line, top += lineHeight) {
    const size_t end = start + LineLength(start, format, paint);
    const gfx::PointF origin(LineLeft(text.substr(start, end - start), format, paint), top - ascent);
    // Takes the paint by reference: a colour set on one line stays in force on the next, and the
    // caret takes it too.
    DrawLine(canvas, start, end, origin, format.usesColors, paint);

    // After a newline, or after the blank at which a line was wrapped, the caret belongs to the next line.
    const bool broken =
        Wraps(format.mode) && end > start && (text[end - 1] == u'\n' || (end < text.size() && IsBlank(text[end - 1])));
    if (caret && (*caret < end || (*caret == end && !broken))) {
      DrawCaret(canvas, {origin.x + MeasureText(text.substr(start, *caret - start), paint), origin.y}, paint);
      caret.reset();
    }
    // A text that ends in a newline gets one more, empty pass, which places a caret behind it. A
    // line that starts above the bottom of the box is drawn even if it reaches past it.
    if (!Wraps(format.mode) || (end == text.size() && !broken) || top + lineHeight >= format.box.bottom) break;
    start = end;
  }
}

void CTextBox::DrawLine(gfx::Canvas& canvas, size_t start, size_t end, gfx::PointF origin, bool usesColors,
                        gfx::Paint& paint) const {
  auto change = std::ranges::lower_bound(colors_, start, {}, &ColorChange::index);
  gfx::Pen pen(paint);
  // Punctuation takes its face from its neighbours within the line, as when the line is measured to align it.
  const std::u16string_view line = std::u16string_view(text_).substr(start, end - start);
  for (auto rest = line; !rest.empty();) {
    // `end - rest.size()` is the index of the next glyph in the whole text. Of several changes at
    // one index the last wins.
    for (; usesColors && change != colors_.end() && change->index <= end - rest.size(); ++change) {
      paint.color = change->color;
    }
    const size_t at = line.size() - rest.size();
    const char32_t character = gfx::MarkForm(TakeGlyph(rest), line, at);
    const auto x = static_cast<float>(pen.Advance(character) >> gfx::kAdvanceFractionBits);
    if (!IsBlank(character)) canvas.DrawCharacter(character, {origin.x + x, origin.y}, paint);
  }
}

void CTextBox::DrawCaret(gfx::Canvas& canvas, gfx::PointF foot, const gfx::Paint& paint) {
  canvas.DrawLine(foot, {foot.x, foot.y - kCaretHeight}, paint);
}
