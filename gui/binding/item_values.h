// Reads what a widget shows, and what bounds it, from the binding of its item.
#pragma once

#include <cstdint>
#include <string>

#include "gui/binding/item_node.h"

// The item's value, whatever its kind. A one-of value that matches none of its options is repaired on the way.
WidgetValue GetItemText(ItemDescriptor& descriptor);

// The options, the range or the length limits of the item.
WidgetContent BuildItemContent(ItemNode& item);

// The titles of a form and of the forms above it, joined by backslashes. Under the favourites tab it is the way that
// the user took, not the form's own place.
std::u16string BuildPageTitlePath(uint16_t pageNumber);
