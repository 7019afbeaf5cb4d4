// A titled list over the current page, from which the user chooses one row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/protocols/post_manager.h"

// The chosen row, or nothing when the list was dismissed. An empty list shows an error and returns at once.
std::optional<size_t> RunPopupList(std::u16string title, std::u16string legend, std::vector<std::u16string> rows);

// The POST manager's menu while the graphical setup runs. A null handle stands for the driver's own strings.
EFI_STATUS GuiDisplayPostMenu(EFI_HII_HANDLE handle, EFI_STRING_ID title, EFI_STRING_ID legend, PostMenuItem* items,
                              uint16_t count, uint16_t* selection);
