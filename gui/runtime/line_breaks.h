// Where a line of text may end, besides at a blank. Chinese and Japanese are written without blanks, so a line may end
// between any two of their characters, except where the usual rules keep characters together.
#pragma once

namespace line_breaks {

// Closing punctuation, small kana, the prolonged sound mark and the signs that follow a number (% ° ℃) belong to the
// character before them.
bool MayStartLine(char32_t character);
// Opening punctuation and the sign of a currency belong to the character after them.
bool MayEndLine(char32_t character);
// Whether a line may end between two characters that are not blanks. Latin, Cyrillic, Greek and Korean words only
// end at blanks; a run of katakana is one word.
bool MayBreakBetween(char32_t before, char32_t after);

}  // namespace line_breaks
