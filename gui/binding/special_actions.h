// Submenus that do something instead of, or before, opening a form: boot an entry, leave setup, choose a drive.
#pragma once

#include <functional>

struct ControlRecord;

// Performs the action of the special variable store that the control's condition tests. True when that was all
// there is to do, so that the control's target form stays closed.
bool ActivateControlItem(const ControlRecord& control);

// Lends the screen and the pointer to another program for the time of `launch`, then shows the current page again.
void RunOutsideGui(const std::function<void()>& launch);
