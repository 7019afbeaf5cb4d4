// Form sets that drivers add, replace or remove while setup runs. The HII database's notifications are only queued;
// the interface loops apply them when no driver code and no item handler is on the stack.
#pragma once

#include "platform/uefi/hii.h"

bool PackageChangesPending();

// Prunes the queue and applies it, oldest change first. EFI_NOT_FOUND when there was nothing to apply.
EFI_STATUS ApplyPendingPackageChanges();
void DiscardPendingPackageChanges();

EFI_STATUS AddDynamicFormSet(EFI_HII_HANDLE handle);
// The pages keep their slots, under kRemovedHiiHandle, for a form set that comes straight back.
void RemoveDynamicFormSet(EFI_HII_HANDLE handle);
// Gives those slots up and leaves a page that no longer exists.
EFI_STATUS CompleteDynamicPageChanges();

// Questions whose drivers signal their refresh groups. The events are only recorded; the same loops read the values
// again, between their own steps.
bool RefreshEventsPending();
void ApplyRefreshEvents();
// For FreeSetupData: the recorded events belong to records that go with it.
void DiscardRefreshEvents();

// For BuildSetupData and FreeSetupData.
EFI_STATUS RegisterPackageNotifications();
void UnregisterPackageNotifications();
