// The actions of special stores that are the same in the text-mode and the graphical setup.
#pragma once

#include "engine/browser/message_box.h"
#include "engine/browser/special_controls.h"

// Prepares the form that the control leads to: picks its legacy group, its drive or its driver, or tells the form's
// driver. Does nothing for other stores.
void RunSelectionAction(const ControlRecord& control, const SpecialCondition& special);

// Whether the store names a file of the firmware volume, or paths on file systems.
bool HasStoreFile(const SetupVariableRecord& store);
// Tries the volume's file, then each path. EFI_SUCCESS when one of them was started; else the most telling failure of
// them all: the image verification's refusal, a file that did not start, or EFI_NOT_FOUND when none was there.
EFI_STATUS BootStoreFile(const SetupVariableRecord& store);
// The notice that says why a file of the store was not started.
MESSAGE_BOX_ID StoreFileFailureNotice(EFI_STATUS status);

// Makes the cached drive-security variable describe this drive.
void SelectHddSecurityDrive(size_t drive);
