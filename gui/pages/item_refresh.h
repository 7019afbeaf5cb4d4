// Reads clocks, live values and refreshing questions again while their page is on screen.
#pragma once

#include "gui/binding/item_node.h"

// Starts the countdown of an item that shows such a value; any other item is left alone.
void StartItemRefresh(ItemDescriptor& item);

// One second has passed. True when an item of the tree was marked for a refresh.
bool TickItemRefresh(ItemNode& tree);

// Periodic work waits while the pointer device is busy.
bool IsPointerBusy();
