// The platform's policies at boot and at the exit from setup, as the hook table calls them.
#pragma once

#include "platform/uefi/types.h"

void SignalConsoleInReady();
void RunBoardPostPoll();
void NotifyOsLoaderPolicyAtSetup();

void ClearLegacyRsdpCopy();
EFI_STATUS CopyTablesToLegacyRegion();
void NotifyBootPolicyBeforeBoot();
void LaunchOsLoaderFromDisk();
void NotifyBootPolicyAfterBoot();

void PrepareCsmPolicy();
EFI_STATUS IncrementSetupUpdateCount();
EFI_STATUS UpdateSecureVarPresent();
void ApplyTpmPolicyAfterDefaults();
void DisableDriveSettingsPreservation();
