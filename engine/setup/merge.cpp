#include "engine/setup/merge.h"

#include <algorithm>

#include "engine/ifr/accessors.h"
#include "engine/setup/built_in.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/setup/parser.h"
#include "engine/setup/question_scan.h"
#include "engine/setup/setup_forms.h"
#include "engine/setup/variable_stores.h"
#include "engine/strings/hii_protocols.h"
#include "engine/vars/cache.h"
#include "platform/base/debug.h"
#include "platform/base/status.h"

std::vector<EFI_HII_HANDLE> SendFormHandles;

namespace {

constexpr uint32_t kPackageLengthMask = 0xFFFFFF;

// The forms of the setup form set that get an entry of their own on the root page.
constexpr uint16_t RootLinkTable[] = {kMyShelfFormId, kStartFormId, kTuningFormId, kAdvancedFormId,
                                      kMonitorFormId, kBootFormId,  kToolFormId,   kExitFormId};

IfrOp MakeRootRef(uint16_t prompt, uint16_t help) {
  const EFI_IFR_REF ref{{EFI_IFR_REF_OP, sizeof ref}, {{prompt, help}}};
  static_assert(sizeof ref == kRootRefSize);
  return Merged->Keep(CopyOf(BytesOf(ref)));
}

FormSetRecord* FindFormSetForRef(const PageRecord& page) {
  if (page.number == kRootPage) return nullptr;
  const auto found = std::ranges::find_if(Merged->formSets, [&page](const FormSetRecord& record) {
    return record.identity == BuiltIn().formSets[page.formSet] && record.package->HasForm(page.formId);
  });
  return found == Merged->formSets.end() ? nullptr : &*found;
}

// The built-in controls hold offsets, which are worthless in a package of another length.
bool HasChanged(const FormSetRecord& record) {
  const BuiltInSetupData& builtIn = BuiltIn();
  for (size_t k = 1; k < builtIn.formSets.size() && k <= builtIn.FormSetLengthTable.size(); ++k) {
    const size_t builtLength = builtIn.FormSetLengthTable[k - 1].length & kPackageLengthMask;
    if (builtIn.formSets[k] == record.identity && builtLength != record.package->Size()) return true;
  }
  return false;
}

void BuildRootPage() {
  const std::vector<BuiltInControl>& stored = BuiltIn().pages[kRootPage].controls;
  std::vector<ControlRecord*>& controls = PageList[kRootPage].controls;
  for (const BuiltInControl& control : stored) controls.push_back(Merged->AppendControlRecord(control.record));

  size_t refOffset = kRootRefOffset;
  for (const BuiltInPage& page : BuiltIn().pages) {
    if (page.record.parent != kRootPage) continue;
    ++Merged->rootEntries;
    const FormSetRecord* holder = FindFormSetForRef(page.record);
    if (!holder) continue;
    const auto formSet = holder->package->FormSet().As<EFI_IFR_FORM_SET>();
    for (size_t i = 0; i < stored.size(); ++i) {
      const bool isThisRef = stored[i].opcodeOffset == refOffset;
      controls[i]->flags &= ~CONTROL_FLAG_VISIBLE;
      if (isThisRef) controls[i]->opcode = MakeRootRef(formSet.FormSetTitle, formSet.Help);
      if (isThisRef || controls[i]->kind == CONTROL_KIND_NONE) controls[i]->handle = holder->handle;
    }
    refOffset += kRootRefSize;
  }
}

void BindBuiltInPage(const BuiltInPage& stored, const FormSetRecord& holder, VariableStores& stores) {
  PageRecord& page = PageList[stored.record.number];
  page.handle = holder.handle;
  for (const BuiltInControl& source : stored.controls) {
    ControlRecord& control = *page.controls.emplace_back(Merged->AppendControlRecord(source.record));
    control.handle = holder.handle;
    control.opcode = holder.package->At(source.opcodeOffset);
    control.condition = holder.package->At(source.conditionOffset);
    if (control.opcode.Code() == EFI_IFR_CHECKBOX_OP) control.kind = *ControlKindOf(control.opcode);
    if (IfrHasValue(control.opcode) && IfrGetQuestionHeader(control.opcode).VarStoreId == 0) {
      control.variable = stores.FindQuestionVariableIndex(control.opcode, page.formId);
    }
    if (control.Has(CONTROL_FLAG_REFRESH_BY_EVENT)) CreateControlRefreshEvent(control);
    if (SetupVariableRecord& variable = SetupVariableList[control.variable]; !variable.handle) {
      variable.handle = holder.handle;
    }
  }
  AssignFavouriteKeys(page);
  if (page.FormSetGuid() == kSetupFormSetGuid && std::ranges::count(RootLinkTable, page.formId)) {
    AddRootEntry(page.handle, page.number, MakeRootRef(page.title, 0));
  }
}

void MergeBuiltInFormSet(FormSetRecord& record) {
  const bool changed = HasChanged(record);
  VariableStores stores(record.handle);
  for (const BuiltInPage& page : BuiltIn().pages) {
    if (FindFormSetForRef(page.record) != &record) continue;
    record.builtIn = true;
    if (changed) {
      PageList[page.record.number].handle = kRemovedHiiHandle;
    } else {
      BindBuiltInPage(page, record, stores);
    }
  }
  if (!record.builtIn || !changed) return;
  // Parsed into the slots of the pages that it replaces, so that the other built-in pages keep their numbers.
  ParseFormSet(record);
  ReleaseRemovedPages();
}

// What a merge found, for whoever ports the driver to a board.
void LogMerge() {
  size_t builtIn = 0;
  size_t added = 0;
  for (const FormSetRecord& record : Merged->formSets) (record.builtIn ? builtIn : added) += record.package != nullptr;
  const size_t pages = std::ranges::count_if(PageList, &PageRecord::IsLive);
  DebugPrint("setup: merged %d form sets of the board and %d of other drivers: %d pages, %d variables\n", builtIn,
             added, pages, SetupVariableList.size());
}

}  // namespace

EFI_STATUS BuildSetupData() {
  FreeSetupData();
  if (PageList.empty()) return EFI_NOT_READY;
  RETURN_IF_ERROR(LocateHiiProtocols());
  RETURN_IF_ERROR(RegisterPackageNotifications());

  Merged.emplace();
  for (EFI_HII_HANDLE handle : SendFormHandles.empty() ? ListHiiHandles() : SendFormHandles) {
    if (auto package = ExportFormsPackage(handle)) Merged->AdoptFormSet(handle, std::move(*package));
  }
  BuildRootPage();
  for (FormSetRecord& record : Merged->formSets) MergeBuiltInFormSet(record);
  for (FormSetRecord& record : Merged->formSets) {
    if (!record.builtIn) record.counted = !EFI_ERROR(ParseFormSet(record));
  }
  ResolveCrossFormSetRefs();
  ResizeVariableCaches();
  PublishDynamicPageCount();
  LogMerge();
  return EFI_SUCCESS;
}

void FreeSetupData() {
  UnregisterPackageNotifications();
  DiscardRefreshEvents();
  if (!Merged) return;
  Merged.reset();
  UseBuiltInTables();
  // The next merge gives the same indexes and page numbers to other variables and pages.
  ResizeVariableCaches();
  SetupVarSnapshotFree();
  AddedFormSetParentPage = kRootPage;
}

std::optional<FormSetTexts> GetFormSetTitleAndHelp(EFI_HII_HANDLE handle) {
  const FormSetRecord* record = Merged ? Merged->FindFormSet(handle) : nullptr;
  if (!record || !record->package) return std::nullopt;
  const auto formSet = record->package->FormSet().As<EFI_IFR_FORM_SET>();
  return FormSetTexts{formSet.FormSetTitle, formSet.Help};
}
