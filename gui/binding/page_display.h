// Which item tree is on the screen, and which page the dialogs over it return to.
#pragma once

#include "gui/binding/item_node.h"

// All of these become null when the item they name is freed.
extern ItemNode* DisplayedPage;           // the tree that `ShowPage` showed last
extern ItemNode* CurrentPageRoot;         // the page under the dialogs
extern ItemDescriptor* CurrentPageFocus;  // the item to focus when that page is shown again

// Set while a dialog waits for its answer in a nested event loop.
extern bool ModalDialogRunning;

// Makes the tree the page on screen, creating its widgets if it has none. Null shows nothing.
void ShowPage(ItemNode* page, const ItemDescriptor* focus = nullptr);

// The item of the page that holds the focused element, or null when the focus is elsewhere or on the page itself.
ItemDescriptor* FocusedItemIn(ItemNode& page);

// Makes the item that has the focus on the current page the one that gets it back, before a dialog or popup opens
// over the page: the focus tracking of the pages follows only their form rows.
void RememberCurrentPageFocus();

// Returns from a dialog or popup to the page under it.
void GoToPreviousPage();

// The usual answer to Esc on a popup: ends the modal loop if a dialog runs one, else shows the current page.
void ClosePopupPage();

// Gives the focus to the item, or to the first focusable thing inside it. False when there is none.
bool FocusItem(const ItemNode& item);

bool IsFocusInside(const ItemNode& tree);

// Scrolls the lists around the focused item until it is in view.
void RevealFocusedItem();

// Shows a dialog that the caller owns and waits until one of its handlers ends the modal loop. The dialog is then
// freed and the current page shown again.
void RunModalDialog(std::unique_ptr<ItemNode> dialog);

void HideTooltip();

// Stops the page timer and forgets the state of this run.
void ResetPageDisplay();

// Drops every reference to an item that is being freed.
void ForgetDisplayedItem(const ItemNode& item);
