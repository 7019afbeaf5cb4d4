#include "engine/vars/cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/browser/text_setup.h"
#include "engine/hooks/hooks.h"
#include "engine/post_state.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/languages.h"
#include "engine/upcalls.h"
#include "platform/base/byte_writer.h"
#include "platform/base/debug.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

VariableCache CurrentValueCache;
VariableCache StdDefaultsCache;
VariableCache MfgDefaultsCache;

namespace {

constexpr uint32_t kChangeFlagVarStoreId = 0xF017;

VariableCache StorageSnapshot;

// Runs of variables with which setup steers its own forms (boot option edits and counts, the language list, the added
// pages and the board's access and change flags, the driver option edits, health lists and exit actions). Writes to
// them are not changes made by the user.
constexpr SetupVariableRange kBootOptionBookkeeping{SETUP_VAR_DELETE_BOOT_OPTION, SETUP_VAR_LEGACY_DEVICE_COUNT};
constexpr SetupVariableRange kFormStateBookkeeping{SETUP_VAR_LANGUAGE_LIST, SETUP_VAR_LAST_FORM_STATE};
constexpr SetupVariableRange kDriverBookkeeping{SETUP_VAR_ADD_DRIVER_OPTION, SETUP_VAR_LAST_BOOKKEEPING};

bool IsBookkeeping(uint32_t index) {
  return index == SETUP_VAR_FORM_SET_LIST || kBootOptionBookkeeping.Contains(index) ||
         kFormStateBookkeeping.Contains(index) || index == SETUP_VAR_DRIVER_OPTION_COUNT ||
         kDriverBookkeeping.Contains(index);
}

// What board drivers are handed of the CurrentValueCache, and what it points at.
struct SharedValues {
  // Each array keeps its place for the driver's life, as a driver may hold it; one for each number of variables that
  // was asked for.
  std::vector<std::vector<CachedVariable>> tables;
  // From a request for the arrays until the values are freed: only then do writes update them.
  bool live = false;
  // Buffers that entries of the CurrentValueCache had to leave, which a driver may still read.
  std::vector<VariableCacheEntry> retired;
};

SharedValues Shared;

void Publish(const VariableCache& cache, uint32_t index) {
  if (&cache != &CurrentValueCache || !Shared.live) return;
  const CachedVariable entry = SharedCacheEntry(index);
  for (std::vector<CachedVariable>& table : Shared.tables) {
    if (index < table.size()) table[index] = entry;
  }
}

// Puts `grown` in the place of entry `index`. A driver may point at the buffer of a value being edited, so that one is
// kept; the buffers of the other caches are nobody else's.
void Move(VariableCache& cache, uint32_t index, VariableCacheEntry grown) {
  VariableCacheEntry& entry = cache[index];
  if (&cache == &CurrentValueCache && entry.capacity() > 0) Shared.retired.push_back(std::move(entry));
  entry = std::move(grown);
}

// `value` may lie in the entry itself.
void CopyInto(VariableCacheEntry& entry, size_t offset, ByteView value) {
  if (!value.empty()) std::memmove(entry.data() + offset, value.data(), value.size());
}

// Entry `index` becomes `size` bytes long, its own bytes kept and new ones zero, and then holds `value` at `offset`.
// It stays where it is unless it has to grow.
void Store(VariableCache& cache, uint32_t index, size_t size, size_t offset, ByteView value) {
  VariableCacheEntry& entry = cache[index];
  if (size > entry.capacity()) {
    VariableCacheEntry grown(size);
    std::copy_n(entry.data(), std::min(entry.size(), size), grown.data());
    CopyInto(grown, offset, value);
    Move(cache, index, std::move(grown));
  } else {
    // Before the entry is cut, or after it is lengthened, while `value` is still where it was.
    const bool shrinks = size < entry.size();
    if (shrinks) CopyInto(entry, offset, value);
    entry.resize(size);
    if (!shrinks) CopyInto(entry, offset, value);
  }
  Publish(cache, index);
}

// Entries beyond `count` are dropped; those of the CurrentValueCache are retired like any other buffer they leave.
void Resize(VariableCache& cache, size_t count) {
  const auto before = static_cast<uint32_t>(cache.size());
  for (auto index = static_cast<uint32_t>(count); index < before; ++index) Move(cache, index, {});
  cache.resize(count);
  for (auto index = static_cast<uint32_t>(count); index < before; ++index) Publish(cache, index);
}

VariableCacheEntry* LoadedEntry(VariableCache& cache, uint32_t index) {
  if (index >= cache.size() || index >= SetupVariableList.size()) return nullptr;
  if (cache[index].empty()) {
    Bytes stored = SetupVarRead(index);
    ReplaceCacheEntry(cache, index, stored);
    Wipe(stored);
  }
  return &cache[index];
}

void ConvertLanguageValueForRead(const VariableCacheEntry& entry, MutableByteView value) {
  const auto language = std::ranges::find(LanguageList, AsciiFromBytes(entry), &LanguageEntry::code);
  if (language != LanguageList.end()) StoreUnsigned(value, language - LanguageList.begin());
}

// The question holds one choice; the variable changes as a whole.
EFI_STATUS ConvertSpecialValueForWrite(uint32_t index, size_t offset, uint16_t choice) {
  if (!LoadedEntry(CurrentValueCache, index)) return EFI_INVALID_PARAMETER;
  Bytes whole;
  if (index != SETUP_VAR_LANGUAGE) {
    RETURN_IF_ERROR(upcall::EditOrder(index, offset, choice, whole));
  } else if (choice < LanguageList.size()) {
    whole = ByteWriter().AsciiString(LanguageList[choice].code).Take();
  } else {
    return EFI_INVALID_PARAMETER;
  }
  ReplaceCacheEntry(CurrentValueCache, index, whole);
  return EFI_SUCCESS;
}

// True when the entry holds exactly `value` at `offset`. The converted variables are compared as a whole instead.
bool HoldsAlready(uint32_t index, size_t offset, ByteView value) {
  if (IsConvertedVariable(index) || value.empty()) return false;
  Bytes held(value.size());
  if (EFI_ERROR(ReadCacheRange(CurrentValueCache, index, offset, held))) return false;
  return RangeFits(offset, value.size(), CurrentValueCache[index].size()) && std::ranges::equal(held, value);
}

// Makes `stored` the values being edited, in the entries of the old `cache`, where drivers may point. The
// CurrentValueCache was out of sight while `stored` was read.
void FillCurrentValueCache(VariableCache cache, VariableCache stored, const VariableCache* fallback) {
  CurrentValueCache = std::move(cache);
  Resize(CurrentValueCache, stored.size());
  for (uint32_t index = 0; index < stored.size(); ++index) {
    if (stored[index].empty() && fallback && index < fallback->size()) stored[index] = (*fallback)[index];
    if (IsOrderVariable(index)) upcall::MarkDisabledOrderEntries(index, stored[index]);
    ReplaceCacheEntry(CurrentValueCache, index, stored[index]);
  }
  const size_t loaded =
      std::ranges::count_if(CurrentValueCache, [](const VariableCacheEntry& entry) { return !entry.empty(); });
  DebugPrint("setup: values of %d of %d variables loaded\n", loaded, CurrentValueCache.size());
}

}  // namespace

EFI_STATUS ReadCacheRange(VariableCache& cache, uint32_t index, size_t offset, MutableByteView value) {
  std::ranges::fill(value, 0);
  const VariableCacheEntry* entry = value.empty() ? nullptr : LoadedEntry(cache, index);
  if (!entry || entry->empty()) return EFI_INVALID_PARAMETER;
  if (offset < entry->size()) {
    std::copy_n(entry->data() + offset, std::min(value.size(), entry->size() - offset), value.data());
  }
  return EFI_SUCCESS;
}

EFI_STATUS WriteCacheRange(VariableCache& cache, uint32_t index, size_t offset, ByteView value) {
  VariableCacheEntry* entry = value.empty() ? nullptr : LoadedEntry(cache, index);
  if (!entry) return EFI_INVALID_PARAMETER;
  const size_t least = entry->empty() ? SetupVariableList[index].size : entry->size();
  Store(cache, index, std::max(least, offset + value.size()), offset, value);
  return EFI_SUCCESS;
}

void ReplaceCacheEntry(VariableCache& cache, uint32_t index, ByteView value) {
  if (index < cache.size()) Store(cache, index, value.size(), 0, value);
}

EFI_STATUS SetupVarCacheRead(uint32_t index, size_t offset, MutableByteView value, bool useDefaults) {
  VariableCache& cache = useDefaults || CurrentValueCache.empty() ? StdDefaultsCache : CurrentValueCache;
  RETURN_IF_ERROR(ReadCacheRange(cache, index, offset, value));
  if (index == SETUP_VAR_LANGUAGE) ConvertLanguageValueForRead(cache[index], value);
  return EFI_SUCCESS;
}

EFI_STATUS SetupVarCacheWriteQuiet(uint32_t index, size_t offset, ByteView value) {
  if (IsConvertedVariable(index) && !value.empty())
    return ConvertSpecialValueForWrite(index, offset, ReadPadded<uint16_t>(value));
  return WriteCacheRange(CurrentValueCache, index, offset, value);
}

EFI_STATUS SetupVarCacheWrite(uint32_t index, size_t offset, ByteView value) {
  // READ expressions and refresh events write back what the cache holds already; nobody changed anything then.
  const bool alreadyHeld = HoldsAlready(index, offset, value);
  const Bytes before = IsConvertedVariable(index) ? SetupVarCacheCopy(index) : Bytes();
  RETURN_IF_ERROR(SetupVarCacheWriteQuiet(index, offset, value));
  EFI_STATUS status = EFI_SUCCESS;
  if (index == SETUP_VAR_LANGUAGE) {
    if (RunningTextSetup) RunningTextSetup->RequestRedraw();
    status = SetupVarWrite(index, SetupVarCacheCopy(index));
  }
  const bool changed = IsConvertedVariable(index) ? before.empty() || CurrentValueCache[index] != before : !alreadyHeld;
  if (changed && !IsBookkeeping(index)) {
    HookValueChanged();
    ValuesChanged = true;
  }
  return status;
}

uint64_t SetupVarCacheReadNumber(uint32_t index, size_t offset, size_t width) {
  uint64_t value = 0;
  SetupVarCacheRead(index, offset, MutableBytesOf(value).first(std::min(width, sizeof value)));
  return value;
}

EFI_STATUS SetupVarCacheWriteNumber(uint32_t index, size_t offset, size_t width, uint64_t value) {
  return SetupVarCacheWrite(index, offset, BytesOf(value).first(std::min(width, sizeof value)));
}

Bytes SetupVarCacheCopy(uint32_t index, size_t size) {
  if (index >= CurrentValueCache.size()) return {};
  const ByteView entry = CurrentValueCache[index];
  return CopyOf(size == 0 || size > entry.size() ? entry : entry.first(size));
}

Bytes SetupVarReadCachedOrStored(uint32_t index) {
  Bytes cached = SetupVarCacheCopy(index);
  return cached.empty() ? SetupVarRead(index) : cached;
}

void SetupVarCacheReload(uint32_t index) {
  if (CurrentValueCache.empty()) SetupVarCacheLoad();
  ReloadCacheEntry(CurrentValueCache, index);
}

void ReloadCacheEntry(VariableCache& cache, uint32_t index) {
  Bytes stored = SetupVarRead(index);
  if (!stored.empty()) ReplaceCacheEntry(cache, index, stored);
  Wipe(stored);
}

std::optional<uint32_t> FindChangeFlagVariable() {
  for (uint32_t index = 0; index < SetupVariableList.size(); ++index) {
    const SetupVariableRecord& record = SetupVariableList[index];
    if (record.varStoreId == kChangeFlagVarStoreId && !record.Has(VARIABLE_FLAG_PRIVATE)) return index;
  }
  return std::nullopt;
}

void RefreshHddSecurityVariable() {
  Bytes state = SetupVarCacheCopy(SETUP_VAR_HDD_SECURITY);
  if (state.empty()) return;
  upcall::ReadSelectedDriveSecurity(state);
  SetupVarCacheWrite(SETUP_VAR_HDD_SECURITY, 0, state);
  Wipe(state);
  if (RunningTextSetup) RunningTextSetup->RequestRedraw();
}

VariableCache SetupVarReadAll() {
  VariableCache stored(SetupVariableList.size());
  for (uint32_t index = 0; index < stored.size(); ++index) stored[index] = SetupVarRead(index);
  return stored;
}

VariableCache SetupVarSnapshotLoad() {
  if (StorageSnapshot.size() != SetupVariableList.size() || PostStatus < PostPhase::kGraphicalSetup) {
    StorageSnapshot = SetupVarReadAll();
  } else if (StorageSnapshot.size() > SETUP_VAR_ADDED_PAGE_COUNT) {
    ReloadCacheEntry(StorageSnapshot, SETUP_VAR_ADDED_PAGE_COUNT);
  }
  return StorageSnapshot;
}

void SetupVarSnapshotFree() { StorageSnapshot = VariableCache(); }

EFI_STATUS SetupVarCacheLoad(const VariableCache* fallback) {
  if (SetupVariableList.empty()) return EFI_NOT_READY;
  if (!CurrentValueCache.empty()) SetupVarSnapshotFree();
  // Out of sight while storage is read, or the variables that live only in the cache would read back their edits.
  VariableCache cache = std::exchange(CurrentValueCache, {});
  FillCurrentValueCache(std::move(cache), SetupVarSnapshotLoad(), fallback);
  return EFI_SUCCESS;
}

EFI_STATUS SetupVarCacheLoadFrom(VariableCache stored, const VariableCache* fallback) {
  if (stored.size() != SetupVariableList.size()) return SetupVarCacheLoad(fallback);
  // Older than the reading.
  SetupVarSnapshotFree();
  VariableCache cache = std::exchange(CurrentValueCache, {});
  // The reading saw the cache of its time: what lives only there is read again with the cache out of sight.
  for (uint32_t index = 0; index < stored.size(); ++index) {
    if (SetupVariableList[index].Has(VARIABLE_FLAG_CACHE_ONLY)) stored[index] = SetupVarRead(index);
  }
  FillCurrentValueCache(std::move(cache), std::move(stored), fallback);
  return EFI_SUCCESS;
}

void SetupVarCacheFree() {
  for (std::vector<CachedVariable>& table : Shared.tables) std::ranges::fill(table, CachedVariable{});
  Shared.live = false;
  // Other drivers' passwords lie here as they were typed, and in the buffers that their entries outgrew.
  for (VariableCacheEntry& entry : CurrentValueCache) Wipe(entry);
  for (VariableCacheEntry& entry : Shared.retired) Wipe(entry);
  CurrentValueCache = VariableCache();
  Shared.retired = {};
}

void ResizeVariableCaches() {
  for (VariableCache* cache : {&CurrentValueCache, &StdDefaultsCache, &MfgDefaultsCache}) {
    if (!cache->empty()) Resize(*cache, SetupVariableList.size());
  }
}

CachedVariable* ShareVariableCache() {
  const size_t count = SetupVariableList.size();
  auto table = std::ranges::find_if(Shared.tables, [count](const auto& table) { return table.size() == count; });
  if (table == Shared.tables.end()) table = Shared.tables.emplace(table, count);
  Shared.live = true;
  for (std::vector<CachedVariable>& each : Shared.tables) {
    for (uint32_t index = 0; index < each.size(); ++index) each[index] = SharedCacheEntry(index);
  }
  return table->data();
}

CachedVariable SharedCacheEntry(uint32_t index) {
  if (index >= CurrentValueCache.size() || CurrentValueCache[index].empty()) return {};
  return {CurrentValueCache[index].data(), CurrentValueCache[index].size()};
}
