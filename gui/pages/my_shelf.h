// MyShelf, the user's favourite questions: the stored list, the page that edits it, and the shell's tab that shows it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/setup/setup_data.h"
#include "gui/binding/item_node.h"

extern ItemTree MyShelfPage;

// Loads the list, or makes the default one unless the user deleted every favourite, and builds the page.
void LoadMyShelf();
// The list is the user's own work: a failure is for the caller to tell.
EFI_STATUS SaveMyShelf();

// What the page's keys and buttons do. Adding a listed question, or one past the hundred a run may add, changes
// nothing and returns false; "Delete All" and adding are remembered at once, the list only by the summary's OK.
bool AddMyShelfEntry(const ControlRecord& control);
bool RemoveMyShelfRecord(const ControlRecord& control);
void DeleteAllMyShelfFavourites();
void RecoverDefaultMyShelf();
size_t MyShelfFavouriteCount();
// Set by every change of the list, and by loading it: the shell's favourites tab then builds its rows anew.
extern bool MyShelfChanged;
// The questions of the favourites that can be shown, in the list's order.
std::vector<const ControlRecord*> MyShelfFavouriteControls();

// F3 and the toolbar button.
void OpenMyShelfKey();
// The handler of the shell's favourites tab.
void OpenShellMyShelfTab(ItemDescriptor& tab);
