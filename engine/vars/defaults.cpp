#include "engine/vars/defaults.h"

#include <algorithm>
#include <utility>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/setup/built_in.h"
#include "engine/setup/merge.h"
#include "engine/upcalls.h"
#include "engine/vars/nvar_store.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"

Bytes KeptLanguage;

namespace {

constexpr EFI_GUID kDefaultStoreGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
constexpr VariableId kStdDefaults{u"StdDefaults", kDefaultStoreGuid};
constexpr VariableId kMfgDefaults{u"MfgDefaults", kDefaultStoreGuid};
constexpr VariableId kDefaultBootOrder{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};
constexpr VariableId kDefaultDriverOrder{u"DefaultDriverOrder", "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid};
constexpr VariableId kDefaultLegacyDevOrder{u"DefaultLegacyDevOrder", "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid};

// The passwords and the quiet-boot byte.
constexpr size_t kPasswordRecordSize = kPasswordBytes + 1;

template <typename Visitor>
void ForEachControlWithDefault(Visitor visit) {
  for (const ControlRecord* control : LiveControls()) {
    const bool hasDefault = IfrHasValue(control->opcode) && !control->standardDefault.empty();
    if (hasDefault && !IsConvertedVariable(control->variable)) visit(*control);
  }
}

void WriteDefault(VariableCache& cache, const ControlRecord& control, DefaultKind kind) {
  WriteCacheRange(cache, control.variable, IfrGetStorageOffset(control),
                  kind == DefaultKind::kStandard ? control.standardDefault : control.manufacturingDefault);
}

void ApplyControlDefaultsToCaches(const ControlRecord& control) {
  WriteDefault(MfgDefaultsCache, control, DefaultKind::kManufacturing);
  WriteDefault(StdDefaultsCache, control, DefaultKind::kStandard);
}

void LoadDefaultsFromStore(const VariableId& id, VariableCache& cache) {
  const Bytes image = ReadVariable(id).value_or(Bytes());
  const NvarStore store(image);
  for (uint32_t index = 0; index < cache.size(); ++index) {
    const SetupVariableRecord& record = SetupVariableList[index];
    const ByteView value = store.NvarGetVariable(record.name, record.guid).value_or(ByteView());
    VariableCacheEntry& entry = cache[index];
    const size_t kept = index == SETUP_VAR_PASSWORDS && entry.size() >= kPasswordBytes ? kPasswordBytes : 0;
    if (value.size() <= kept) continue;
    entry.resize(std::max(entry.size(), value.size()));
    std::ranges::copy(value.subspan(kept), entry.begin() + kept);
  }
}

void LoadDefaultsCaches(const VariableCache& stored) {
  StdDefaultsCache = stored;
  MfgDefaultsCache = stored;
  ForEachControlWithDefault(ApplyControlDefaultsToCaches);
  LoadDefaultsFromStore(kStdDefaults, StdDefaultsCache);
  LoadDefaultsFromStore(kMfgDefaults, MfgDefaultsCache);
}

Bytes ReadDefaultOrder(uint32_t index) {
  if (index != SETUP_VAR_LEGACY_DEV_ORDER) {
    return ReadVariable(index == SETUP_VAR_BOOT_ORDER ? kDefaultBootOrder : kDefaultDriverOrder).value_or(Bytes());
  }
  const std::optional<Bytes> stored = ReadVariable(kDefaultLegacyDevOrder);
  return stored ? upcall::BuildDefaultLegacyOrder(*stored) : Bytes();
}

void CreatePasswordRecord() {
  if (SetupVariableList.size() <= SETUP_VAR_PASSWORDS) return;
  if (SetupVarRead(SETUP_VAR_PASSWORDS).size() >= kPasswordRecordSize) return;
  Bytes record = SetupVarCacheCopy(SETUP_VAR_PASSWORDS);
  record.resize(kPasswordRecordSize);
  SetupVarWrite(SETUP_VAR_PASSWORDS, record);
  ReloadCacheEntry(StdDefaultsCache, SETUP_VAR_PASSWORDS);
  ReloadCacheEntry(MfgDefaultsCache, SETUP_VAR_PASSWORDS);
}

}  // namespace

EFI_STATUS BuildDefaultsCaches(const VariableCache& stored) {
  if (SetupVariableList.empty()) return EFI_NOT_READY;
  LoadDefaultsCaches(stored);
  for (uint32_t index = 0; index < StdDefaultsCache.size(); ++index) {
    if (!IsOrderVariable(index)) continue;
    StdDefaultsCache[index] = ReadDefaultOrder(index);
    MfgDefaultsCache[index].clear();
  }
  KeptLanguage = SetupVarRead(SETUP_VAR_LANGUAGE);
  HookDefaultOrdersBuilt();
  return EFI_SUCCESS;
}

EFI_STATUS LoadDefaultsAndValues() {
  VariableCache stored = SetupVarReadAll();
  RETURN_IF_ERROR(BuildDefaultsCaches(stored));
  return SetupVarCacheLoadFrom(std::move(stored), &StdDefaultsCache);
}

EFI_STATUS LoadSetupDataAndCaches() {
  const ScopeExit freeSnapshot(SetupVarSnapshotFree);
  RETURN_IF_ERROR(BuildSetupData());
  RunAllControlCallbacks(CALLBACK_REQUEST_FORM_OPEN);
  RETURN_IF_ERROR(LoadDefaultsAndValues());
  RunAllControlCallbacks(CALLBACK_REQUEST_RETRIEVE);
  CreatePasswordRecord();
  return EFI_SUCCESS;
}

void ExtendCachesForFormSet(EFI_HII_HANDLE handle, size_t previousCount) {
  ResizeVariableCaches();
  // What storage holds is the user's setting; only a variable that it lacks starts from the defaults.
  std::vector<bool> startsFromDefaults(SetupVariableList.size());
  for (auto index = static_cast<uint32_t>(previousCount); index < SetupVariableList.size(); ++index) {
    const Bytes stored = SetupVarRead(index);
    startsFromDefaults[index] = stored.empty() || SetupVariableList[index].Has(VARIABLE_FLAG_PRIVATE);
    for (VariableCache* cache : {&CurrentValueCache, &StdDefaultsCache, &MfgDefaultsCache}) {
      if (!cache->empty()) ReplaceCacheEntry(*cache, index, stored);
    }
  }
  ForEachControlWithDefault([&](const ControlRecord& control) {
    // The default stores have had the last word on the built-in variables.
    if (control.handle != handle || control.variable < BuiltIn().variables.size()) return;
    ApplyControlDefaultsToCaches(control);
    if (startsFromDefaults[control.variable]) WriteDefault(CurrentValueCache, control, DefaultKind::kStandard);
  });
}

VariableCache BuildDefaultsCacheFromControls(DefaultKind kind) {
  VariableCache cache = SetupVarSnapshotLoad();
  ForEachControlWithDefault([&](const ControlRecord& control) {
    if (!UsesVariableServices(control.variable)) WriteDefault(cache, control, kind);
  });
  return cache;
}
