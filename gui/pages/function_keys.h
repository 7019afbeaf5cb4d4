// The function keys of the main pages.
#pragma once

void SaveAndExitKey();
void LoadPreviousValuesKey();
void LoadOptimizedDefaultsKey();
void GeneralHelpKey();
void ExitKey();
