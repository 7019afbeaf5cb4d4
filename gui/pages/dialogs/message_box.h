// Questions and notices that wait for their answer.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/browser/message_box.h"
#include "platform/protocols/post_manager.h"

// `kind` is MESSAGE_BOX_OK, MESSAGE_BOX_YES_NO, or anything else for "Ok" and "Cancel". The answer is
// kMessageBoxConfirmed or kMessageBoxDeclined.
uint8_t ShowMessageBox(std::u16string_view title, std::u16string_view message, uint8_t kind);
uint8_t ShowMessageBox(const MessageBoxDescriptor& texts, uint8_t kind);
// The tokens are of the driver's own strings.
uint8_t ShowMessageBoxTokens(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t kind);
uint8_t ShowMessageBoxTokenString(EFI_STRING_ID title, std::u16string_view message, uint8_t kind);

// The POST manager's message box while the graphical setup runs. `answer` may be null.
EFI_STATUS GuiDisplayMessageBox(const char16_t* title, const char16_t* message, uint8_t kind, uint8_t* answer);
