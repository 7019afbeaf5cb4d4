// The popups that list changed settings: before a save, and as the last save recorded them.
#pragma once

void OpenSaveSummary();
void EventLogToolbarButton();
// F10 on the summary builds it again, so that it lists what the settings are now.
bool IsSaveSummaryDisplayed();
