// The fan-control page.
#pragma once

#include "gui/binding/item_node.h"

extern ItemTree FanControlPage;

void OpenFanControlPage();
// F6.
void FanControlKey();
