// Operations on the whole CurrentValueCache: saving, discarding, and loading defaults.
#pragma once

#include "engine/vars/cache.h"

struct MessageBoxDescriptor;

// The system must be reset when setup ends.
inline bool ResetRequired = false;
// While set, a discard keeps ResetRequired, because something that needs the reset is already saved.
inline bool StickyResetRequired = false;

// Discards the edits. False when the user was asked and declined.
bool LoadPreviousValues(bool ask);

// Copies the defaults of every question into the CurrentValueCache, asking first when a confirmation is given.
void ApplyDefaultValues(const VariableCache& defaults, const MessageBoxDescriptor* confirmation);

// True when everything was saved. Otherwise the user declined, or has been shown why not: a form refused its values,
// or a changed variable could not be written. What could not be written stays in the cache.
bool SaveAllChanges(const MessageBoxDescriptor* confirmation);
bool SaveAllChangesNoConfirm();
bool SaveAndReset();

// True when setup is to be left.
bool ExitWithoutSaving();

// A snapshot of the values being edited, passwords excepted, that survives a reset.
EFI_STATUS SaveUserDefaults();
void RestoreUserDefaults();
