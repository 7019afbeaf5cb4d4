// Reads what a statement or question says about itself: its tokens, flags and default values.
#pragma once

#include "engine/setup/setup_data.h"

// The kind of record that an opcode makes, if it makes one.
std::optional<CONTROL_KIND> ControlKindOf(IfrOp op);

// Completes a control whose handle, opcode and condition are set.
void ScanQuestionScope(ControlRecord& control);
