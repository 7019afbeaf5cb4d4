// The controls of the text-mode setup that do something when they are chosen: boot an entry, leave setup, pick a drive.
#pragma once

#include "engine/setup/setup_data.h"

// The setup variable that the control's special condition tests, else the control's own.
uint32_t FindControlConditionData(const ControlRecord& control);

// True when the action is complete or the screen has changed.
bool RunSpecialControlAction(const ControlRecord& control);
