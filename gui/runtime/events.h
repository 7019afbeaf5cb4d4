// The input that reaches elements and their owners.
#pragma once

#include <cstdint>

#include "engine/hooks/input.h"

class CElement;

struct PointerEvent {
  // Relative to the element that got the event first; they do not change as it climbs the tree.
  int32_t x = 0;
  int32_t y = 0;
  // The element under the pointer, if any; for OnPointerLeave, the element that was left.
  CElement* hit = nullptr;
};

// What controls tell the containers above them.
enum WIDGET_NOTIFY : uint32_t {
  NOTIFY_RELAYOUT = 3,
  // The keys are those that the focused widget did not use.
  NOTIFY_KEY_LEFT = 0x9006,
  NOTIFY_KEY_RIGHT = 0x9007,
  NOTIFY_KEY_UP = 0x9008,
  NOTIFY_KEY_DOWN = 0x9009,
  NOTIFY_ENSURE_VISIBLE = 0x900C,
  NOTIFY_KEY_TAB = 0x900D,
  NOTIFY_KEY_BACK_TAB = 0x900B,  // Shift+Tab
  NOTIFY_COLLAPSE = 0x900E,
  NOTIFY_EXPAND = 0x900F,
  NOTIFY_KEY_PAGE_UP = 0x9010,
  NOTIFY_KEY_PAGE_DOWN = 0x9011,
  NOTIFY_KEY_HOME = 0x9012,
  NOTIFY_KEY_END = 0x9013,
  NOTIFY_FOCUS_IN = 0x10001,
  NOTIFY_FOCUS_OUT = 0x10002,
  NOTIFY_POINTER_ENTER = 0x10003,
  NOTIFY_POINTER_LEAVE = 0x10004,
  NOTIFY_LIST_CLOSED = 0x10009,
};
