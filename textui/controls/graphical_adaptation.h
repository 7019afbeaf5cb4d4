// The text-mode controls while the graphical setup has the screen.
#pragma once

#include "textui/input/text_action.h"

class DateControl;
class TimeControl;
class NumericControl;

// Handles HOOK_SETUP_ENTERED: the date, time and numeric controls stop drawing text.
void AdaptControlsForGraphicalSetup();

// The HandleAction slots that it installs.
EFI_STATUS DateControlRefreshAction(DateControl& control, TEXT_ACTION& action);
EFI_STATUS TimeControlRefreshAction(TimeControl& control, TEXT_ACTION& action);
EFI_STATUS NumericControlRefreshAction(NumericControl& control, TEXT_ACTION& action);
