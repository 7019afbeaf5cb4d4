// Whether a control is shown, and whether a form accepts its values.
#pragma once

#include <cstdint>

#include "engine/setup/setup_data.h"

enum CONTROL_STATE : uint8_t {
  CONTROL_SHOWN = 0,
  CONTROL_HIDDEN = 1,
  CONTROL_GRAYED = 3,
  CONTROL_INCONSISTENT = 4,
  CONTROL_NO_SUBMIT = 5,
};

CONTROL_STATE EvaluateControlConditions(const ControlRecord& control);

// Drawn, whether the user can change it or not.
inline bool IsShownOrGrayed(CONTROL_STATE state) { return state == CONTROL_SHOWN || state == CONTROL_GRAYED; }

// The state that the conditions from `scopeStart` on give an opcode inside the control, such as one of its options.
CONTROL_STATE EvaluateConditionAt(const ControlRecord& control, IfrOp scopeStart, IfrOp opcode);

// Show the error text of the first rule that objects. True when one did.
bool ShowInconsistentMessage(const PageRecord& page);
bool ShowNoSubmitMessage();
