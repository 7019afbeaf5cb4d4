// Building the defaults caches from storage, the forms' default values and the firmware's default stores.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vars/cache.h"
#include "platform/uefi/hii.h"

// The stored language at setup entry or at the last save: what a discard returns to. ASCII with its terminator.
extern std::vector<uint8_t> KeptLanguage;

// Fills the StdDefaultsCache and the MfgDefaultsCache, default orders included, from `stored`, a reading of
// SetupVarReadAll.
EFI_STATUS BuildDefaultsCaches(const VariableCache& stored);
// Reads storage once for both defaults caches and then the CurrentValueCache, which takes the standard defaults for
// what storage lacks. Nothing may write a variable in between.
EFI_STATUS LoadDefaultsAndValues();

// Parses all forms, builds the caches and creates the password record: the work of a first boot.
EFI_STATUS LoadSetupDataAndCaches();

// Fills all three caches for the variables that a form set added, from `previousCount` on.
void ExtendCachesForFormSet(EFI_HII_HANDLE handle, size_t previousCount);

enum class DefaultKind { kStandard, kManufacturing };

// Storage, overlaid with the forms' defaults for every variable that goes through configuration strings.
VariableCache BuildDefaultsCacheFromControls(DefaultKind kind);
