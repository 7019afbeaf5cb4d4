#include "gui/runtime/line_breaks.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

namespace line_breaks {
namespace {

using Range = std::pair<char32_t, char32_t>;

bool InRanges(char32_t character, std::span<const Range> ranges) {
  return std::ranges::any_of(
      ranges, [character](const Range& range) { return range.first <= character && character <= range.second; });
}

// Scripts written without blanks between words. Hangul is not among them: Korean puts blanks between its words.
constexpr Range kUnspaced[] = {
    {0x2E80, 0x2FFF},  // radicals and ideographic description
    {0x3000, 0x30FF},  // CJK punctuation, hiragana and katakana
    {0x3100, 0x312F},  // bopomofo
    {0x3190, 0x31FF},  // kanbun, strokes and small katakana
    {0x3200, 0x4DBF},  // enclosed letters, compatibility and the first extension of the ideographs
    {0x4E00, 0x9FFF},  // ideographs
    {0xF900, 0xFAFF},  // compatibility ideographs
    {0xFE30, 0xFE4F},  // vertical and compatibility forms
    {0xFF00, 0xFFEF},  // full-width and half-width forms
};

// Katakana, its prolonged sound mark and iteration marks, and the half-width forms; not the middle dot, which parts
// katakana words.
constexpr Range kKatakana[] = {{0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}};

constexpr char32_t kNoLineStart[] = {
    u')', u']', u'}', u',', u'.', u':', u';', u'?', u'!', u'%',
    // ¢°»‐–’”‥…‰′″›‼⁇⁈⁉℃⦆
    0x00A2, 0x00B0, 0x00BB, 0x2010, 0x2013, 0x2019, 0x201D, 0x2025, 0x2026, 0x2030, 0x2032, 0x2033, 0x203A, 0x203C,
    0x2047, 0x2048, 0x2049, 0x2103, 0x2986,
    // 、。々〉》」』】〕〗〙〛〜〞〟〻
    0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301C, 0x301E,
    0x301F, 0x303B,
    // small hiragana, voicing and iteration marks
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x309B, 0x309C,
    0x309D, 0x309E,
    // ゠, small katakana, the middle dot, the prolonged sound mark and the iteration marks
    0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB,
    0x30FC, 0x30FD, 0x30FE,
    // the small forms ﹐﹑﹒﹔﹕﹖﹗﹚﹜﹞
    0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56, 0xFE57, 0xFE5A, 0xFE5C, 0xFE5E,
    // full-width ！％），．：；？］｝｠, the half-width ｡｣､･ｰﾞﾟ and the full-width ￠
    0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64,
    0xFF65, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0};
// The closing punctuation of a word, phrase or sentence: commas, stops, closing brackets and quotes.
constexpr char32_t kClosing[] = {
    u')', u']', u'}', u',', u'.', u':', u';', u'?', u'!',
    // »’”、。〉》」』】〕〗〙〛
    0x00BB, 0x2019, 0x201D, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B,
    // the small forms ﹐﹑﹒﹔﹕﹖﹗﹚﹜﹞
    0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56, 0xFE57, 0xFE5A, 0xFE5C, 0xFE5E,
    // full-width ！），．：；？］｝ and the half-width ｡｣､
    0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64};

// The small katakana of the Ainu extension and the small half-width katakana.
constexpr Range kSmallKana[] = {{0x31F0, 0x31FF}, {0xFF67, 0xFF6F}};

// Opening brackets and quotes, and the signs of a currency, which stand before their amount.
constexpr char32_t kNoLineEnd[] = {u'(', u'[', u'{', u'$', 0x00A3, 0x00A5, 0x00AB,
                                   // ‘‚“„‹€⦅
                                   0x2018, 0x201A, 0x201C, 0x201E, 0x2039, 0x20AC, 0x2985,
                                   // 〈《「『【〔〖〘〚〝
                                   0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D,
                                   // the small forms ﹙﹛﹝
                                   0xFE59, 0xFE5B, 0xFE5D,
                                   // full-width ＄（［｛｟, the half-width ｢ and the full-width ￡￥
                                   0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62, 0xFFE1, 0xFFE5};

}  // namespace

bool MayStartLine(char32_t character) {
  return std::ranges::find(kNoLineStart, character) == std::end(kNoLineStart) && !InRanges(character, kSmallKana);
}

bool MayEndLine(char32_t character) { return std::ranges::find(kNoLineEnd, character) == std::end(kNoLineEnd); }

bool MayBreakBetween(char32_t before, char32_t after, char32_t next) {
  const bool unspaced =
      InRanges(before, kUnspaced) || InRanges(after, kUnspaced) || before >= 0x20000 || after >= 0x20000;
  if (!unspaced || !MayStartLine(after) || !MayEndLine(before)) return false;
  if (std::ranges::find(kClosing, next) != std::end(kClosing) && InRanges(after, kUnspaced)) return false;
  return !(InRanges(before, kKatakana) && InRanges(after, kKatakana));
}

bool BindsToNextWord(char32_t firstLetter, size_t letters) {
  constexpr Range kCyrillic = {0x0400, 0x04FF};
  return letters > 0 && letters <= 2 && InRanges(firstLetter, std::span(&kCyrillic, 1));
}

}  // namespace line_breaks
