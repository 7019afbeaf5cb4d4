// The records that the input and colour hooks pass to their handlers.
#pragma once

#include <cstdint>

#include "platform/protocols/vendor_key.h"

enum BROWSER_ACTION : uint32_t {
  BROWSER_ACTION_NONE = 0,
  BROWSER_ACTION_LEFT = 1,
  BROWSER_ACTION_RIGHT = 2,
  BROWSER_ACTION_UP = 3,
  BROWSER_ACTION_DOWN = 4,
  BROWSER_ACTION_PAGE_UP = 5,
  BROWSER_ACTION_PAGE_DOWN = 6,
  BROWSER_ACTION_NEXT_FIELD = 7,
  BROWSER_ACTION_PREVIOUS_FIELD = 8,
  BROWSER_ACTION_SELECT = 9,
  BROWSER_ACTION_PLUS = 10,
  BROWSER_ACTION_MINUS = 11,
  BROWSER_ACTION_BACKSPACE = 12,
  BROWSER_ACTION_ESCAPE = 13,
  BROWSER_ACTION_LETTER = 14,
  BROWSER_ACTION_DIGIT = 15,
  BROWSER_ACTION_HELP_UP = 16,
  BROWSER_ACTION_HELP_DOWN = 17,
  BROWSER_ACTION_HOME = 18,
  BROWSER_ACTION_END = 19,
  BROWSER_ACTION_POINTER_CLICK = 20,
  BROWSER_ACTION_POINTER_DRAG = 21,
  BROWSER_ACTION_POINTER_RELEASE = 22,
  BROWSER_ACTION_SPACE = 24,
};

enum class ClickKind : uint32_t { kNone = 0, kRightClick = 1, kClick = 2, kDoubleClick = 4, kDrag = 6, kRelease = 9 };

struct TextPointerRecord {
  uint32_t row = 0;
  uint32_t column = 0;
  ClickKind click = ClickKind::kNone;
};

// The text-mode colour scheme, as attribute bytes, in the order of the colour hook's fifteen outputs.
struct ControlColors {
  uint8_t background = 0;
  uint8_t foreground = 0;
  uint8_t secondaryBackground = 0;
  uint8_t secondaryForeground = 0;
  uint8_t focusBackground = 0;
  uint8_t focusForeground = 0;
  uint8_t normalBackground = 0;
  uint8_t normalForeground = 0;
  uint8_t labelBackground = 0;
  uint8_t labelFocusForeground = 0;
  uint8_t labelForeground = 0;
  uint8_t editBackground = 0;
  uint8_t editForeground = 0;
  uint8_t popupForeground = 0;
  uint8_t popupBackground = 0;
};
