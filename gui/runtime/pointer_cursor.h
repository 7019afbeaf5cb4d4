// The picture that follows the pointer.
#pragma once

#include "gui/runtime/control.h"

enum class CursorShape : uint16_t {
  kArrow = 2560,
  kHand = 2561,  // over something that can be clicked
};

class CPointerCursor final : public CControl {
 public:
  explicit CPointerCursor(CElement* parent);
};

void SetCursorShape(CursorShape shape);
