// MyShelf, the user's favourite questions: the page that edits the list, and the shell's tab that shows it.
#pragma once

#include "gui/binding/item_node.h"

extern ItemTree MyShelfPage;

// Loads the list, or makes the default one unless the user deleted every favourite, and builds the page.
void LoadMyShelf();
void SaveMyShelf();

// F3 and the toolbar button.
void OpenMyShelfKey();
// The handler of the shell's favourites tab.
void OpenShellMyShelfTab(ItemDescriptor& tab);
