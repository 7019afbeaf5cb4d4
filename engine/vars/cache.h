// The variable caches: one copy of each setup variable, which questions read and write at their offset and width.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/protocols/setup_helper.h"
#include "platform/uefi/types.h"

// The positions that the built-in setup data gives its first variables.
enum SETUP_VARIABLE_INDEX : uint32_t {
  SETUP_VAR_SETUP = 0,
  SETUP_VAR_LANGUAGE = 1,
  SETUP_VAR_TIMEOUT = 2,
  SETUP_VAR_USER_DEFAULTS = 3,
  SETUP_VAR_FORM_SET_LIST = 4,
  SETUP_VAR_PASSWORDS = 5,
  SETUP_VAR_HDD_SECURITY = 6,
  SETUP_VAR_BOOT_ORDER = 7,
  SETUP_VAR_LEGACY_DEV_ORDER = 8,
  SETUP_VAR_DELETE_BOOT_OPTION = 9,
  SETUP_VAR_ADD_BOOT_OPTION = 10,
  SETUP_VAR_BOOT_OPTION_COUNT = 11,
  SETUP_VAR_BOOT_MENU_COUNT = 12,
  SETUP_VAR_LEGACY_GROUP_COUNT = 13,
  SETUP_VAR_LEGACY_DEVICE_COUNT = 15,
  SETUP_VAR_LANGUAGE_LIST = 17,
  SETUP_VAR_ADDED_PAGE_COUNT = 18,
  // The board keeps its access and change flags up to here.
  SETUP_VAR_LAST_FORM_STATE = 20,
  SETUP_VAR_DRIVER_OPTION_COUNT = 22,
  SETUP_VAR_DRIVER_ORDER = 23,
  SETUP_VAR_ADD_DRIVER_OPTION = 24,
  SETUP_VAR_DELETE_DRIVER_OPTION = 25,
  // The health lists, exit actions, file paths and readings of the board's forms end here.
  SETUP_VAR_LAST_BOOKKEEPING = 30,
  // A run that a board may fill with plain UEFI variables of its own.
  SETUP_VAR_FIRST_BOARD_EFI = 47,
  SETUP_VAR_LAST_BOARD_EFI = 54,
};

// A run of setup variable positions, both ends included.
struct SetupVariableRange {
  uint32_t first;
  uint32_t last;

  constexpr bool Contains(uint32_t index) const { return index >= first && index <= last; }
};

// The runs that the built-in setup data keeps for plain UEFI variables, whatever their records say: the language,
// timeout, passwords and the boot and legacy device lists; the driver option lists; and the board's own run.
inline constexpr SetupVariableRange kBootVariables{SETUP_VAR_LANGUAGE, SETUP_VAR_LEGACY_DEVICE_COUNT};
inline constexpr SetupVariableRange kDriverOptionVariables{SETUP_VAR_DRIVER_OPTION_COUNT,
                                                           SETUP_VAR_DELETE_DRIVER_OPTION};
inline constexpr SetupVariableRange kBoardEfiVariables{SETUP_VAR_FIRST_BOARD_EFI, SETUP_VAR_LAST_BOARD_EFI};

// The password record begins with the two passwords.
inline constexpr size_t kPasswordBytes = 80;

constexpr bool IsOrderVariable(uint32_t index) {
  return index == SETUP_VAR_BOOT_ORDER || index == SETUP_VAR_LEGACY_DEV_ORDER || index == SETUP_VAR_DRIVER_ORDER;
}
// What the questions of such a variable see is not what is stored.
constexpr bool IsConvertedVariable(uint32_t index) { return index == SETUP_VAR_LANGUAGE || IsOrderVariable(index); }

using VariableCacheEntry = std::vector<uint8_t>;        // empty: not loaded, or not in storage
using VariableCache = std::vector<VariableCacheEntry>;  // by setup variable index; empty: there is no such cache

extern VariableCache CurrentValueCache;
extern VariableCache StdDefaultsCache;
extern VariableCache MfgDefaultsCache;

// Set when a change of the user's reaches the CurrentValueCache.
inline bool ValuesChanged = false;

// Whole variables in storage. An unreadable one reads as empty; a write also reloads the cached copy.
std::vector<uint8_t> SetupVarRead(uint32_t index);
EFI_STATUS SetupVarWrite(uint32_t index, std::span<const uint8_t> value);
// Writes without touching the cache.
EFI_STATUS SetupVarStore(uint32_t index, std::span<const uint8_t> value);
// True for GetVariable and SetVariable, false for configuration strings.
bool UsesVariableServices(uint32_t index);

// Raw bytes of any cache. An empty entry is loaded first. Reads give zeros beyond the end, writes grow the entry.
EFI_STATUS ReadCacheRange(VariableCache& cache, uint32_t index, size_t offset, std::span<uint8_t> value);
EFI_STATUS WriteCacheRange(VariableCache& cache, uint32_t index, size_t offset, std::span<const uint8_t> value);
// Makes `value` the whole of entry `index`. Every write that replaces or resizes an entry goes through here or
// WriteCacheRange, never through the entry itself, so that what board drivers were handed of the CurrentValueCache
// follows it (see ShareVariableCache). Bytes may still be changed in place.
void ReplaceCacheEntry(VariableCache& cache, uint32_t index, std::span<const uint8_t> value);

// Values as questions see them: the language as a position in the LanguageList, and a write to one position of the
// boot, driver or legacy device order as a move within that order.
EFI_STATUS SetupVarCacheRead(uint32_t index, size_t offset, std::span<uint8_t> value, bool useDefaults = false);
EFI_STATUS SetupVarCacheWrite(uint32_t index, size_t offset, std::span<const uint8_t> value);
// Without storing the language at once, HOOK_VALUE_CHANGED and ValuesChanged.
EFI_STATUS SetupVarCacheWriteQuiet(uint32_t index, size_t offset, std::span<const uint8_t> value);

// The same for numbers of up to 8 bytes. An unreadable number is 0.
uint64_t SetupVarCacheReadNumber(uint32_t index, size_t offset, size_t width);
EFI_STATUS SetupVarCacheWriteNumber(uint32_t index, size_t offset, size_t width, uint64_t value);

// The first `size` bytes of a CurrentValueCache entry, or all of them for 0.
std::vector<uint8_t> SetupVarCacheCopy(uint32_t index, size_t size = 0);
std::vector<uint8_t> SetupVarReadCachedOrStored(uint32_t index);
void SetupVarCacheReload(uint32_t index);
// Keeps the entry when the variable cannot be read.
void ReloadCacheEntry(VariableCache& cache, uint32_t index);

// The variable whose first 16 bits tell the board that a save needs a reset.
std::optional<uint32_t> FindChangeFlagVariable();

// Brings the cached drive-security state up to date after a drive password changed.
void RefreshHddSecurityVariable();

// (Re)builds the CurrentValueCache from storage. Variables that storage lacks come from `fallback`.
EFI_STATUS SetupVarCacheLoad(const VariableCache* fallback = nullptr);
// The same from `stored`, a reading of SetupVarReadAll with no write since: storage is not read again.
EFI_STATUS SetupVarCacheLoadFrom(VariableCache stored, const VariableCache* fallback);
// Wipes the values, and everything that board drivers were handed of them.
void SetupVarCacheFree();
// Fits the caches that exist to the SetupVariableList. New entries are loaded when first used.
void ResizeVariableCaches();

// Every variable as storage holds it now. Each one costs another driver a full answer, so read them once where you can.
VariableCache SetupVarReadAll();
// A copy of every variable as storage held it. While the graphical setup runs, storage is read only once for this.
VariableCache SetupVarSnapshotLoad();
void SetupVarSnapshotFree();

// The CurrentValueCache as board drivers see it: one {data, size} for each variable of the SetupVariableList, and
// {null, 0} for an empty entry. Drivers may keep these pointers, so while the values live:
// - the array returned stays where it is while the number of variables holds, and every write that moves or resizes
//   an entry updates it at once; a form set that adds variables gives a longer array on the next call, and an older
//   array goes on following the entries that it has;
// - a buffer that an entry leaves because it had to grow is kept, with what it held then, until the values are freed.
// Freeing the values wipes those buffers and empties every array handed out, until it is asked for again.
CachedVariable* ShareVariableCache();
// Entry `index` of the CurrentValueCache in the same form.
CachedVariable SharedCacheEntry(uint32_t index);
