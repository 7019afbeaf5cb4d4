// The text-mode popups behind the operations of the PostManagerProtocol, whose arguments they take.
#pragma once

#include "platform/protocols/post_manager.h"

EFI_STATUS RunTextMessageBox(const char16_t* title, const char16_t* message, uint8_t style, uint8_t* selection);

EFI_STATUS RunTextMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colour,
                               uint8_t style, const uint16_t* optionTokens, uint16_t optionCount,
                               const PostHotKey* hotKeys, uint16_t hotKeyCount, uint8_t* selection, PostHotKey* key);

EFI_STATUS RunTextProgressBox(uint8_t action, const char16_t* title, const char16_t* message, const char16_t* legend,
                              uint64_t percentage, void** handle, PostHotKey* key);

// Returns at once. With 0 seconds the box stays until the next one replaces it.
EFI_STATUS RunTextInfoBox(const char16_t* title, const char16_t* message, uint64_t seconds, EFI_EVENT* timer);

EFI_STATUS RunTextMenuPopup(EFI_HII_HANDLE handle, uint16_t title, uint16_t help, PostMenuItem* items, uint16_t count,
                            uint16_t* selection);

EFI_STATUS RunTextEditBox(EFI_HII_HANDLE handle, uint16_t title, TextBoxField* fields, uint16_t count,
                          TextBoxValidator validator);

// The info box for texts that are tokens already.
struct MessageBoxDescriptor;
EFI_STATUS ShowTimedMessageBox(const MessageBoxDescriptor& descriptor, uint64_t seconds, EFI_EVENT* timer = nullptr);
