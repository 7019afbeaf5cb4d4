// Raises the dirty levels of items whose texts, values or conditions may have changed. `RefreshItems` does the rest.
#pragma once

#include <cstdint>

#include "gui/binding/item_node.h"

// The language changed: every page has to read its texts again.
extern bool ReloadMainPagesRequested;

// Cleared while a date or time editor is open, so that the periodic refresh leaves its fields alone.
extern bool RefreshAllowed;

// Marks every text, value and option list of the tree for reading again. Null does nothing.
void ReloadItems(ItemNode* tree);

// The list of controls of a form page, or of the visible form page somewhere in the tree.
ItemNode* FindVisibleListItem(ItemNode& tree);

// Compares a control's tile with the control and marks the parts that differ.
void RefreshControlItems(ItemNode* tile, bool withPrompts);
// The same for every tile of the visible form list in the tree.
void RefreshListItems(ItemNode* tree, bool withPrompts);

// The part of the current page that shows controls: in the shell its form page, else all of it. May be null.
ItemNode* CurrentControlsTree();

// Makes the language in the value cache the display language. True when that is another one.
bool AdoptCachedLanguage();

// Brings the current page up to date after a value changed.
void RefreshCurrentPage();
