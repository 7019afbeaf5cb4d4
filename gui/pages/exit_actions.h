// Saving, discarding and loading defaults. Each of these asks first, in the confirm dialog, and returns at once.
#pragma once

#include "gui/binding/confirm_action.h"

void ConfirmSaveAndExit();
void ConfirmExitWithoutSaving();
void ConfirmResetWithoutSaving();
void ConfirmSaveChanges();
void ConfirmLoadPreviousValues();
void ConfirmLoadOptimizedDefaults();
void ConfirmSaveUserDefaults();
void ConfirmRestoreUserDefaults();

// The two buttons of the confirm dialog.
void ConfirmDialogOk(CONFIRM_ACTION action);
void ConfirmDialogCancel(CONFIRM_ACTION action);

// Saves the settings with what the pages hold apart from them. False when a rule of the forms refused the save, or when
// something could not be stored; the user has been told which, and setup stays open with nothing forgotten.
bool SaveSetup();
