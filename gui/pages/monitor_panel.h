// The shell's hardware monitor: the readings of the processor, the memory and the supply rails.
#pragma once

#include "gui/binding/item_node.h"

// Adds the panel to the shell. It takes one reading at each tick of its timer and shows them all every twelfth.
void BuildShellMenuGrid(ItemNode& shell);
