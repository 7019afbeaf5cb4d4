#include "engine/setup/variable_stores.h"

#include <algorithm>

#include "engine/browser/notices.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"

namespace {

constexpr ptrdiff_t kVariableLimit = 300;

std::u16string CutName(std::u16string_view name) {
  return std::u16string(name.substr(0, SetupVariableRecord::kMaxNameLength));
}

template <typename Opcode>
SetupVariableRecord NamedStore(IfrOp op) {
  const auto fields = op.As<Opcode>();
  return {.guid = fields.Guid,
          .name = CutName(Widen(AsciiFromBytes(op.BytesFrom(sizeof fields)))),
          .varStoreId = fields.VarStoreId,
          .size = fields.Size};
}

std::optional<SetupVariableRecord> DeclaredStore(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_VARSTORE_OP: return NamedStore<EFI_IFR_VARSTORE>(op);
    case EFI_IFR_VARSTORE_EFI_OP: {
      SetupVariableRecord record = NamedStore<EFI_IFR_VARSTORE_EFI>(op);
      record.attributes = op.As<EFI_IFR_VARSTORE_EFI>().Attributes;
      record.flags = VARIABLE_FLAG_EFI;
      return record;
    }
    case EFI_IFR_VARSTORE_NAME_VALUE_OP: {
      const auto fields = op.As<EFI_IFR_VARSTORE_NAME_VALUE>();
      return SetupVariableRecord{
          .guid = fields.Guid, .varStoreId = fields.VarStoreId, .flags = VARIABLE_FLAG_NAME_VALUE};
    }
    default: return std::nullopt;
  }
}

uint32_t AppendSetupVariableRecord(SetupVariableRecord record) {
  const auto isStored = [](const SetupVariableRecord& other) { return !other.Has(VARIABLE_FLAG_PRIVATE); };
  SetupVariableList.push_back(std::move(record));
  if (isStored(SetupVariableList.back()) && std::ranges::count_if(SetupVariableList, isStored) >= kVariableLimit) {
    ShowUnrecoverableError(u"Reached QBX Maximum supported variables");
  }
  return static_cast<uint32_t>(SetupVariableList.size() - 1);
}

// Which options of an ordered list are visible is not known yet, so the first one gives the element width.
uint16_t ValueSize(IfrOp question) {
  const uint8_t type = IfrFindInScope(question, EFI_IFR_ONE_OF_OPTION_OP).As<EFI_IFR_ONE_OF_OPTION>().Type;
  const size_t list = size_t{IfrGetMaxContainers(question)} << (type <= EFI_IFR_TYPE_NUM_SIZE_64 ? type : 0);
  return static_cast<uint16_t>(std::min<size_t>(IfrGetStorageWidth(question) + list, UINT16_MAX));
}

}  // namespace

void VariableStores::AddSetupVarstoreOfFormSet(const EFI_GUID& formSet) {
  if (FindSetupVariable(u"Setup", formSet) || FindSetupVariable(u"setup", formSet)) return;
  AppendSetupVariableRecord({.guid = formSet, .name = u"Setup", .attributes = kNonVolatileRuntime});
}

bool VariableStores::Matches(uint32_t index, const SetupVariableRecord& declared) const {
  const SetupVariableRecord& record = SetupVariableList[index];
  if (record.guid != declared.guid || record.Has(VARIABLE_FLAG_PRIVATE)) return false;
  if (declared.HoldsOneValue() || record.HoldsOneValue()) {
    return record.flags == declared.flags && record.handle == handle_ && record.varStoreId == declared.varStoreId;
  }
  return record.name == declared.name &&
         (record.handle == handle_ || index == SETUP_VAR_SETUP || UsesVariableServices(index) ||
          (!record.handle && record.size == declared.size));
}

void VariableStores::ParseVarStoreOpcode(IfrOp op) {
  std::optional<SetupVariableRecord> declared = DeclaredStore(op);
  if (!declared) return;
  declared->handle = handle_;

  uint32_t index = 0;
  while (index < SetupVariableList.size() && !Matches(index, *declared)) ++index;
  if (index == SetupVariableList.size()) {
    AppendSetupVariableRecord(*declared);
  } else if (!declared->HoldsOneValue()) {
    SetupVariableRecord& record = SetupVariableList[index];
    record.handle = handle_;
    // What the board keeps out of storage stays out of it, whoever declares the store.
    record.flags = declared->flags | (record.flags & (VARIABLE_FLAG_NEVER_WRITTEN | VARIABLE_FLAG_CACHE_ONLY));
    record.varStoreId = declared->varStoreId;
    record.size = declared->size;
  }
  map_.push_back({static_cast<uint16_t>(declared->varStoreId), index});
}

uint32_t VariableStores::FindQuestionVariableIndex(IfrOp question, uint16_t formId) {
  const EFI_IFR_QUESTION_HEADER header = IfrGetQuestionHeader(question);
  const auto entry = std::ranges::find(map_, uint16_t{header.VarStoreId}, &VarStoreIdMapEntry::varStoreId);
  if (entry == map_.end()) return IfrHasValue(question) ? PrivateVariable(question, formId) : 0;

  uint32_t index = entry->index;
  if (SetupVariableList[index].Has(VARIABLE_FLAG_NAME_VALUE)) index = NamedValueVariable(index, question);
  SetupVariableRecord& record = SetupVariableList[index];
  if (index != SETUP_VAR_SETUP && record.flags != 0) {
    record.varStoreInfo = header.VarStoreInfo;
    // The oldest EFI stores carry no name; their question does.
    if (record.name.empty()) record.name = CutName(LoadHiiString(handle_, header.VarStoreInfo, kFallbackLanguage));
  }
  return index;
}

uint32_t VariableStores::NamedValueVariable(uint32_t store, IfrOp question) {
  SetupVariableRecord value = SetupVariableList[store];
  value.name = CutName(LoadHiiString(handle_, IfrGetVarStoreInfo(question), kFallbackLanguage));
  value.size = ValueSize(question);
  if (value.name.empty()) return store;

  // The store's own record is unnamed at first; a form set that comes back finds its values again.
  for (uint32_t index = store; index < SetupVariableList.size(); ++index) {
    SetupVariableRecord& record = SetupVariableList[index];
    if (!Matches(index, value) || !(record.name.empty() || record.name == value.name)) continue;
    record = std::move(value);
    return index;
  }
  return AppendSetupVariableRecord(std::move(value));
}

uint32_t VariableStores::PrivateVariable(IfrOp question, uint16_t formId) {
  const uint32_t key = uint32_t{formId} << 16 | IfrGetQuestionId(question);
  const uint16_t size = ValueSize(question);
  for (uint32_t index = 0; index < earlierCount_; ++index) {
    SetupVariableRecord& record = SetupVariableList[index];
    if (!record.Has(VARIABLE_FLAG_PRIVATE) || record.handle != handle_ || record.varStoreId != key) continue;
    record.size = size;
    return index;
  }
  return AppendSetupVariableRecord(
      {.varStoreId = key,
       .flags = VARIABLE_FLAG_PRIVATE | VARIABLE_FLAG_NEVER_WRITTEN | VARIABLE_FLAG_CACHE_ONLY,
       .handle = handle_,
       .size = size});
}
