// The platform's policies at boot and at the exit from setup, as the hook table calls them. Each asks the board's
// drivers through their protocols, and gives the status of the last step it made.
#pragma once

#include "platform/uefi/types.h"

void SignalConsoleInReady();
EFI_STATUS RunBoardPostPoll();

EFI_STATUS ClearLegacyRsdpCopy();
EFI_STATUS CopyTablesToLegacyRegion();
EFI_STATUS NotifyBootPolicyBeforeBoot();
EFI_STATUS NotifyBootPolicyAfterBoot();

// Arms the choice of the compatibility support module at the next save.
EFI_STATUS PrepareCsmPolicy();
EFI_STATUS IncrementSetupUpdateCount();
EFI_STATUS ApplyTpmPolicyAfterDefaults();
EFI_STATUS DisableDriveSettingsPreservation();
