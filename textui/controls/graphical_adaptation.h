// The text-mode controls while the graphical setup has the screen.
#pragma once

// Handles HOOK_SETUP_ENTERED: the date, time and numeric controls stop drawing text.
void AdaptControlsForGraphicalSetup();
