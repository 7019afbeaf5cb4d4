#include "engine/setup/setup_data.h"

#include "engine/ifr/accessors.h"

std::deque<PageRecord> PageList;
std::deque<SetupVariableRecord> SetupVariableList;
std::deque<FormSetIdentity> FormSetIdentityList;
std::vector<SetupVariableRecord> SpecialVarstoreList;

namespace {

template <typename List, typename Predicate>
std::optional<uint32_t> IndexOf(const List& list, Predicate matches) {
  const auto found = std::find_if(list.begin(), list.end(), matches);
  if (found == list.end()) return std::nullopt;
  return static_cast<uint32_t>(found - list.begin());
}

}  // namespace

const EFI_GUID& PageRecord::FormSetGuid() const {
  static constexpr EFI_GUID kNone{};
  return formSet < FormSetIdentityList.size() ? FormSetIdentityList[formSet].guid : kNone;
}

PageRecord* GetPageInfo(size_t page) { return page < PageList.size() ? &PageList[page] : nullptr; }

SetupVariableRecord* GetSetupVariable(size_t index) {
  return index < SetupVariableList.size() ? &SetupVariableList[index] : nullptr;
}

std::vector<const ControlRecord*> LiveControls() {
  std::vector<const ControlRecord*> controls;
  for (const PageRecord& page : PageList) {
    if (page.IsLive()) controls.insert(controls.end(), page.controls.begin(), page.controls.end());
  }
  return controls;
}

std::optional<uint16_t> FindPageByFormId(const EFI_GUID& formSet, uint16_t formId, EFI_HII_HANDLE preferred) {
  std::optional<uint16_t> first;
  for (const PageRecord& page : PageList) {
    if (!page.IsLive() || page.formId != formId || page.FormSetGuid() != formSet) continue;
    if (page.handle == preferred) return page.number;
    if (!first) first = page.number;
  }
  return first;
}

std::optional<uint16_t> FindPageByFormSetGuid(const EFI_GUID& formSet) {
  return IndexOf(PageList, [&](const PageRecord& page) { return page.IsLive() && page.FormSetGuid() == formSet; });
}

std::optional<size_t> FindPageControlByQuestionId(size_t page, uint16_t questionId) {
  if (page >= PageList.size()) return std::nullopt;
  return IndexOf(PageList[page].controls, [questionId](const ControlRecord* control) {
    return control->questionId == questionId && IfrIsQuestion(control->opcode);
  });
}

ControlRecord* FindQuestion(size_t page, uint16_t questionId) {
  const PageRecord* home = GetPageInfo(page);
  if (!home || !home->IsLive()) return nullptr;
  if (const auto position = FindPageControlByQuestionId(page, questionId)) return home->controls[*position];
  for (const PageRecord& other : PageList) {
    if (other.handle != home->handle) continue;
    if (const auto position = FindPageControlByQuestionId(other.number, questionId)) return other.controls[*position];
  }
  return nullptr;
}

std::optional<uint32_t> FindVariableByVarStoreId(uint32_t varStoreId, const ControlRecord& control) {
  return IndexOf(SetupVariableList, [&](const SetupVariableRecord& record) {
    return record.handle == control.handle && record.varStoreId == varStoreId && !record.Has(VARIABLE_FLAG_PRIVATE);
  });
}

std::optional<uint32_t> FindSetupVariable(std::u16string_view name, const EFI_GUID& guid) {
  return IndexOf(SetupVariableList,
                 [&](const SetupVariableRecord& record) { return record.guid == guid && record.name == name; });
}
