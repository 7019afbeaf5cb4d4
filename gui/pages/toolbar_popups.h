// The language and LED popups of the toolbars.
#pragma once

#include "gui/binding/item_node.h"

// Each opens under the button, which gets the focus back afterwards.
void OpenLanguagePopup(ItemDescriptor& button);
void OpenLedSwitchPopup(ItemDescriptor& button);

// F4.
void LedSwitchKey();
