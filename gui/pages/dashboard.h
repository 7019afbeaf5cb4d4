// The simple mode: the whole board on one page.
#pragma once

#include "gui/binding/item_node.h"

extern ItemTree DashboardRoot;

// Builds the page, once per run.
void InitDashboard();
// Brings the page up to date and makes it the current one.
void RefreshDashboard();
// Shows the page again after a popup over it, in the language now chosen, keeping what the user did on it and has not
// saved: a stepped tuning level, a dragged boot order, loaded defaults.
void ShowDashboardAgain(ItemDescriptor* focus);
// Stores what was chosen on the dashboard and returns to the shell.
void ShowAdvancedShell();

// Copies the dragged boot order into the value cache and forgets it.
void SaveDashboardBootOrder();
void DropDashboardBootOrder();
// Stores the tuning level chosen on the page in the value cache.
void SaveDashboardTuningLevel();
// The optimized defaults were loaded while the dashboard is the current page.
void ShowDashboardDefaults();
