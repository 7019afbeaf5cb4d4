// The popups that list changed settings: before a save, and as the last save recorded them.
#pragma once

void OpenSaveSummary();
void OpenChangeHistory();
