// The input that reaches elements and their owners.
#pragma once

#include <cstdint>

#include "textui/action.h"

class CElement;

struct PointerEvent {
  // Relative to the element that got the event first; they do not change as it climbs the tree.
  int32_t x = 0;
  int32_t y = 0;
  // The element under the pointer, if any; for OnPointerLeave, the element that was left.
  CElement* hit = nullptr;
};
