// Asks for one line of text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/uefi/hii.h"

// Edits `text` in place. False, with the text as it was, after Cancel.
bool ShowTextInputDialog(std::u16string title, std::u16string prompt, std::u16string& text, size_t maxLength);

// The same for other drivers: `buffer` has room for `maxLength` characters and a terminator. With a null handle the
// texts of the last call stay.
void ShowTextInputDialog(EFI_HII_HANDLE handle, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* buffer,
                         uint64_t maxLength);
