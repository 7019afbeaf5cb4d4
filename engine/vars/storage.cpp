// The way between the caches and wherever a setup variable is kept.
#include "engine/setup/setup_data.h"
#include "engine/vars/cache.h"
#include "engine/vars/config_strings.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"

namespace {

VariableId IdOf(const SetupVariableRecord& record) { return {record.name.c_str(), record.guid}; }

// The operating system has no business with the passwords, nor with a snapshot that setup would apply unseen.
bool IsHiddenFromOs(uint32_t index) { return index == SETUP_VAR_PASSWORDS || index == SETUP_VAR_USER_DEFAULTS; }

Bytes ReadPrivateValue(uint32_t index) {
  const bool hasDefault = index < StdDefaultsCache.size() && !StdDefaultsCache[index].empty();
  return hasDefault ? StdDefaultsCache[index] : Bytes(SetupVariableList[index].size);
}

// A variable cannot change its attributes in place.
EFI_STATUS WriteHiddenFromOs(const VariableId& id, uint32_t attributes, ByteView value) {
  uint32_t storedAttributes = 0;
  const std::optional<Bytes> stored = ReadVariable(id, &storedAttributes);
  const bool exposed = stored && (storedAttributes & EFI_VARIABLE_RUNTIME_ACCESS);
  if (exposed) RETURN_IF_ERROR(DeleteVariable(id));
  const EFI_STATUS status = WriteVariable(id, attributes & ~EFI_VARIABLE_RUNTIME_ACCESS, value);
  if (exposed && EFI_ERROR(status)) WriteVariable(id, storedAttributes, *stored);
  return status;
}

}  // namespace

bool UsesVariableServices(uint32_t index) {
  const SetupVariableRecord* record = GetSetupVariable(index);
  if (!record) return false;
  return record->Has(VARIABLE_FLAG_EFI) || kBootVariables.Contains(index) || kDriverOptionVariables.Contains(index) ||
         kBoardEfiVariables.Contains(index);
}

Bytes SetupVarRead(uint32_t index) {
  SetupVariableRecord* record = GetSetupVariable(index);
  if (!record) return {};
  if (record->Has(VARIABLE_FLAG_CACHE_ONLY)) {
    Bytes cached = SetupVarCacheCopy(index);
    return cached.empty() && record->Has(VARIABLE_FLAG_PRIVATE) ? ReadPrivateValue(index) : cached;
  }
  if (!UsesVariableServices(index)) return ExtractVariableConfig(*record);

  uint32_t attributes = 0;
  std::optional<Bytes> value = ReadVariable(IdOf(*record), &attributes);
  if (!value) return {};
  record->attributes = attributes;
  return std::move(*value);
}

EFI_STATUS SetupVarStore(uint32_t index, ByteView value) {
  const SetupVariableRecord* record = GetSetupVariable(index);
  // An empty value would delete the variable.
  if (!record || value.empty()) return EFI_INVALID_PARAMETER;
  if (record->Has(VARIABLE_FLAG_NEVER_WRITTEN)) return EFI_SUCCESS;
  if (!UsesVariableServices(index)) return RouteVariableConfig(*record, value);

  const uint32_t attributes = record->attributes ? record->attributes : kNonVolatileRuntime;
  return (IsHiddenFromOs(index) ? WriteHiddenFromOs : WriteVariable)(IdOf(*record), attributes, value);
}

EFI_STATUS SetupVarWrite(uint32_t index, ByteView value) {
  RETURN_IF_ERROR(SetupVarStore(index, value));
  SetupVarCacheReload(index);
  return EFI_SUCCESS;
}
