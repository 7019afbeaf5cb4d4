// Gives item trees their widgets and keeps the widgets in step with the items.
#pragma once

#include "gui/binding/item_node.h"

// Set while a page that was not on screen is being shown: `RefreshItems` then lists the focusable widgets of clean
// items too.
extern bool PageChanging;

// Creates the widgets that are missing in the tree. The tree's parent must have its widget.
void CreateItemWidgets(ItemNode& tree);
// Gives the widgets of the tree their context, properties and event callback.
void InitItemWidgets(ItemNode& tree);
// Creates, binds and fills, for items that were added to a page that is already on screen.
void BuildItemWidgets(ItemNode& tree);
// Applies and clears the dirty levels of the tree; what is inside a hidden item waits until that is shown. Null does
// nothing.
void RefreshItems(ItemNode* tree);
// Takes the tree's widgets off the screen. They report no more events, even if one of them is still dispatching.
void DestroyItemWidgets(ItemNode& tree);

void BindItemWidget(ItemNode& item);
void UpdateItemContent(ItemNode& item);
void UpdateItemValue(ItemNode& item);
void UpdateItemSelectable(ItemNode& item);
void UpdateItemState(ItemNode& item);

// The state that the conditions of the item's control ask for; for any other item, the state that its page set.
WidgetState GetItemWidgetState(const ItemDescriptor& descriptor);
