// Where a line of text may end, besides at a blank. Chinese and Japanese are written without blanks, so a line may end
// between any two of their characters, except where the usual rules keep characters together.
#pragma once

namespace line_breaks {

// Closing punctuation, small kana and the prolonged sound mark belong to the character before them.
bool MayStartLine(char32_t character);
// Opening punctuation belongs to the character after it.
bool MayEndLine(char32_t character);
// Whether a line may end between two characters that are not blanks. Latin, Cyrillic, Greek and Korean words only
// end at blanks; a run of katakana is one word.
bool MayBreakBetween(char32_t before, char32_t after);

}  // namespace line_breaks
