// Reading keys from the console driver, and comparing them.
#pragma once

#include "platform/protocols/post_manager.h"
#include "platform/protocols/vendor_key.h"

// Never waits. A report of the modifier keys alone counts as EFI_NOT_READY.
EFI_STATUS ReadKey(TextKeyRecord& key);
// The same, but the keys that were typed ahead are dropped.
EFI_STATUS ReadFirstKey(TextKeyRecord& key);
// ReadFirstKey after a wait of at most 0.05 s. Works at any task priority, as do the next two.
EFI_STATUS ReadKeyWithTimeout(TextKeyRecord& key);

// These three use ConIn. The first only pauses briefly where it cannot wait, so call it in a loop.
void WaitUntilKeyIsPending();
EFI_INPUT_KEY WaitForKeyStroke();
void DropPendingKeys();

// In a pattern, both bits of a pair accept either key.
inline constexpr uint32_t kEitherShift = EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;
inline constexpr uint32_t kEitherControl = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
inline constexpr uint32_t kEitherAlt = EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED;
inline constexpr uint32_t kEitherLogo = EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED;

bool ShiftStateMatches(uint32_t actual, uint32_t pattern);
bool KeyMatches(const TextKeyRecord& key, const PostHotKey& pattern);

constexpr PostHotKey ToHotKey(const TextKeyRecord& key) { return {key.scanCode, key.unicodeChar, key.shiftState}; }
constexpr bool IsPrintableAscii(char16_t character) { return character >= u' ' && character <= u'~'; }
