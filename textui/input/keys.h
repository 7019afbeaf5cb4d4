// Reading keys from the console driver, and comparing them.
#pragma once

#include "engine/hooks/input.h"
#include "platform/protocols/post_manager.h"

// Never waits. A report of the modifier keys alone counts as EFI_NOT_READY.
EFI_STATUS ReadKey(TextKeyRecord& key);
// The same, but the keys that were typed ahead are dropped.
EFI_STATUS ReadFirstKey(TextKeyRecord& key);
// ReadFirstKey after a wait of at most 0.05 s.
EFI_STATUS ReadKeyWithTimeout(TextKeyRecord& key);

// These two use ConIn. Both work at any task priority.
void WaitUntilKeyIsPending();
EFI_INPUT_KEY WaitForKeyStroke();

// A pattern with both bits of a left and right pair accepts either key.
bool ShiftStateMatches(uint32_t actual, uint32_t pattern);
bool KeyMatches(const TextKeyRecord& key, const PostHotKey& pattern);

constexpr bool IsPrintableAscii(char16_t character) { return character >= u' ' && character <= u'~'; }
constexpr bool IsAsciiDigit(char16_t character) { return character >= u'0' && character <= u'9'; }
constexpr bool IsAsciiLetter(char16_t character) {
  return (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z');
}
