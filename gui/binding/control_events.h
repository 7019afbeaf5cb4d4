// What happens when the user activates a setup control or commits a value to it.
#pragma once

#include "gui/binding/item_node.h"
#include "gui/widgets/value.h"

// `item` is the control's prompt or its value part.
void ActivateControlPart(ItemNode& item, const WidgetValue& value);
