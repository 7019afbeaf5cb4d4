// The scrolling window of POST messages on the text screen. Messages collect in the screen buffer, unseen, for as long
// as the logo is up.
#pragma once

#include <string_view>

#include "textui/screen/screen_buffer.h"

inline size_t PostCursorColumn = 0;
inline size_t PostCursorRow = 0;
// 0 writes in the colours that the cells already have.
inline uint8_t PostMessageAttribute = 0;

enum class MessagePlace { kAtCursor, kInWindow };

void ResetPostMessageWindow();
void WritePostMessage(std::u16string_view text, MessagePlace place);
void ScrollPostMessageArea();

// Keeps the messages in place when the layout becomes narrower.
void RelayoutPostMessageText(size_t newColumns, size_t oldColumns);
// Moves the window below the text screen's logo, the first time, and shows it.
void ReservePostLogoRows(size_t rows);
