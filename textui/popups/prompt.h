// A password prompt drawn straight onto the text screen. The PostScreenDelegateProtocol takes over when there is one.
#pragma once

#include <span>

#include "platform/uefi/types.h"

struct PromptField {
  uint64_t column = 0;
  uint64_t row = 0;
};

// A centred box with one of the driver's strings in its top edge, and room for a field of the given width.
PromptField DrawPromptFrame(uint16_t token, size_t fieldWidth);

// With `wait`, the text stays until the user presses Enter.
void ShowPromptLine(size_t width, uint16_t token, PromptField field, bool wait);

// The last unit of the buffer is for the terminator. Esc gives EFI_ABORTED and a buffer of zeros.
EFI_STATUS ReadPasswordField(std::span<char16_t> buffer, PromptField field);
