// The start screen to which setup falls back: five tiles, in an order that the user can change.
#pragma once

#include "gui/binding/item_node.h"

extern ItemTree FrontPageRoot;

void BuildFrontPage();
EFI_STATUS SaveFrontPageLayout();
