// The small panel that points to the FAQ, for the bottom bars of the shell and the dashboard.
#pragma once

#include "gui/binding/item_node.h"

// The binding of a "Search on FAQ" button. The button needs `PROP_REPORT_HOVER`.
ItemBinding FaqToolbarButton();
