// How the pieces of the simulator put themselves into the service tables. Not for tests.
#pragma once

#include "platform/uefi/services.h"

namespace sim {

void ProvideMemoryServices(EFI_BOOT_SERVICES& boot);
void ProvideEventServices(EFI_BOOT_SERVICES& boot);
void ProvideHandleServices(EFI_BOOT_SERVICES& boot);
void ProvideImageServices(EFI_BOOT_SERVICES& boot);
void ProvideVariableServices(EFI_RUNTIME_SERVICES& runtime);
void ProvideTimeServices(EFI_RUNTIME_SERVICES& runtime);

void InstallHiiDatabase();
void InstallHiiFont();
void InstallConfigRouting();
void InstallCollation();

// The task priority in force, read without raising it.
EFI_TPL TaskPriority();

// Whether the caller is the test, while a program that it started waits for its next turn.
bool BetweenTurns();

// A closed event no longer hears of new protocols.
void ForgetProtocolNotifications(EFI_EVENT event);

}  // namespace sim
