// Where a line of text may end, besides at a blank. Chinese and Japanese are written without blanks, so a line may end
// between any two of their characters, except where the usual rules keep characters together.
#pragma once

#include <cstddef>

namespace line_breaks {

// Closing punctuation, small kana, the prolonged sound mark and the signs that follow a number (% ° ℃) belong to the
// character before them.
bool MayStartLine(char32_t character);
// Opening punctuation and the sign of a currency belong to the character after them.
bool MayEndLine(char32_t character);
// Whether a line may end between two characters that are not blanks. Latin, Cyrillic, Greek and Korean words only
// end at blanks; a run of katakana is one word. `next` is the character after `after`, 0 when there is none: one
// character that closing punctuation (a comma, a stop, a closing bracket or quote) follows, the last of a word or a
// particle, goes to the next line with the one before it.
bool MayBreakBetween(char32_t before, char32_t after, char32_t next = 0);

// Whether a blank after a word of these letters keeps the word with the next one. Russian binds its one- and
// two-letter words (prepositions, conjunctions, "По" of "По умолчанию") to the word that follows.
bool BindsToNextWord(char32_t firstLetter, size_t letters);

}  // namespace line_breaks
