// Tooltips: those of the toolbar buttons, and a bubble for any text.
#pragma once

#include <string_view>

#include "gui/binding/item_node.h"

// A hover handler that shows one line under the pointer. Its button needs `PROP_REPORT_HOVER`.
ItemPresenceHandler PointerTooltip(EFI_STRING_ID text);
// A hover handler that shows several lines below the button and left of it.
ItemPresenceHandler ButtonTooltip(EFI_STRING_ID text);

// Shows the text in the bubble at `position`, moved onto the screen where it would leave it.
void ShowTooltipText(std::u16string_view text, int32_t width, gfx::Point position);
