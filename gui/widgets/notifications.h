// What a widget tells the containers above it.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/runtime/events.h"

enum WIDGET_NOTIFY : uint32_t {
  NOTIFY_RELAYOUT = 3,
  // Navigation keys that the focused widget did not use.
  NOTIFY_KEY_LEFT = 0x9006,
  NOTIFY_KEY_RIGHT = 0x9007,
  NOTIFY_KEY_UP = 0x9008,
  NOTIFY_KEY_DOWN = 0x9009,
  NOTIFY_KEY_TAB = 0x900D,
  NOTIFY_KEY_PAGE_UP = 0x9010,
  NOTIFY_KEY_PAGE_DOWN = 0x9011,
  NOTIFY_KEY_HOME = 0x9012,
  NOTIFY_KEY_END = 0x9013,
  NOTIFY_ENSURE_VISIBLE = 0x900C,  // Scroll LastFocusedElement into view.
  NOTIFY_COLLAPSE = 0x900E,
  NOTIFY_EXPAND = 0x900F,
  NOTIFY_FOCUS_IN = 0x10001,
  NOTIFY_FOCUS_OUT = 0x10002,
  NOTIFY_POINTER_ENTER = 0x10003,
  NOTIFY_POINTER_LEAVE = 0x10004,
  NOTIFY_LIST_CLOSED = 0x10009,
};

// Nothing for a key that does not navigate.
std::optional<WIDGET_NOTIFY> NotificationOfKey(BROWSER_ACTION action);
// BROWSER_ACTION_NONE for a notification that stands for no key.
BROWSER_ACTION KeyOfNotification(uint32_t code);
