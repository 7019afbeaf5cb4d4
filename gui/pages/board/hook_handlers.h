// What this board does at the driver's hooks.
#pragma once

#include "platform/uefi/types.h"

EFI_STATUS ApplyPendingResetRequest();
void BlankUhdBoardImage();
void RelaunchLegacyBootCurrent();

void CacheAmdSetupIfCpu800F00();
void CacheAmdSetupIfCpu810F00();
void CacheAmdSetupIfCpu870F00();

void ClearCmosFlagBeforeReset();
void ReadAmdSetupBeforeReset();
