// Questions and notices that wait for their answer.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/browser/message_box.h"
#include "platform/uefi/hii.h"

enum MESSAGE_BOX_KIND : uint8_t {
  MESSAGE_BOX_NOTICE = 1,  // "Ok" alone
  MESSAGE_BOX_OK_CANCEL = 2,
  MESSAGE_BOX_YES_NO = 3,
};

constexpr uint8_t kMessageBoxConfirmed = 0;  // Ok or Yes
constexpr uint8_t kMessageBoxDeclined = 1;   // anything else

uint8_t ShowMessageBox(std::u16string_view title, std::u16string_view message, uint8_t kind);
uint8_t ShowMessageBox(const MessageBoxDescriptor& texts, uint8_t kind);
// The tokens are of the driver's own strings.
uint8_t ShowMessageBoxTokens(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t kind);
uint8_t ShowMessageBoxTokenString(EFI_STRING_ID title, std::u16string_view message, uint8_t kind);

// The POST manager's message box while the graphical setup runs. `answer` may be null.
EFI_STATUS GuiDisplayMessageBox(const char16_t* title, const char16_t* message, uint8_t kind, uint8_t* answer);
