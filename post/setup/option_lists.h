// The one-of questions whose options no form can list beforehand. Each builder points the control at its own copy of
// its opcodes.
#pragma once

#include "engine/setup/setup_data.h"

void BuildLanguageOneOfOptions(ControlRecord& question);
void BuildBootOrderOneOfOptions(ControlRecord& question, size_t position);
void BuildDriverOrderOneOfOptions(ControlRecord& question, size_t position);
// For the CurrentBbsGroup. The question comes with twice its position as its offset, and is moved into the group.
void BuildBbsPriorityOneOfOptions(ControlRecord& question, size_t position);

// A string of the package list with the name of the option at a position of the BootOptionTable.
uint16_t GetBootOptionNameToken(EFI_HII_HANDLE handle, size_t position);
uint16_t GetDriverOptionNameToken(EFI_HII_HANDLE handle, size_t position);
