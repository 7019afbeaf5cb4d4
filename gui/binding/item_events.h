// Turns what the user does to a widget into its effect: a stored value, an opened page, a handler of the page.
#pragma once

#include "gui/binding/item_node.h"
#include "gui/widgets/events.h"

// The event callback of every bound widget.
void HandleItemEvent(ItemDescriptor* descriptor, WidgetEvent& event);
