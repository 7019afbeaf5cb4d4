// The navigation keys that a widget does not use travel upwards as notifications.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/runtime/events.h"

// Nothing for a key that does not navigate.
std::optional<WIDGET_NOTIFY> NotificationOfKey(BROWSER_ACTION action);
// BROWSER_ACTION_NONE for a notification that stands for no key.
BROWSER_ACTION KeyOfNotification(uint32_t code);
