// The bars that the dashboard and the advanced shell share: the logo, a title, the clock and the toolbar along the
// top, and the version line along the foot of the page.
#pragma once

#include <initializer_list>
#include <vector>

#include "gui/binding/item_template.h"

// The shared rows have these ids in both pages; each page numbers its own items from TOP_BAR_FIRST_OWN_ITEM on.
enum TOP_BAR_ITEM : ItemId {
  TOP_BAR = 1,
  TOP_BAR_LOGO,
  TOP_BAR_TITLE,
  TOP_BAR_TOOLBAR,
  TOP_BAR_LED_BUTTON,  // F4 opens the LED popup under it
  TOP_BAR_FIRST_OWN_ITEM,
};

// Appends the top bar under `page`. The toolbar holds the language button, then `pageButtons` (rows under
// TOP_BAR_TOOLBAR), then the search and LED buttons.
void AppendTopBarRows(std::vector<ItemTemplateRow>& rows, ItemId page, ItemBinding title,
                      std::initializer_list<ItemTemplateRow> pageButtons = {});

// A button of the toolbar, with its icon.
ItemTemplateRow ToolbarButtonRow(ItemBinding binding, uint16_t icon, uint16_t activeIcon, ItemId id = kUnnamed);

// The firmware version, centred along the foot of `page`.
ItemTemplateRow VersionLineRow(ItemId page);
// "Search on FAQ", for a bottom bar.
ItemTemplateRow FaqButtonRow(ItemId bar);
