#include "engine/setup/merged_data.h"

#include <algorithm>
#include <utility>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/browser/text_setup.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/vars/cache.h"
#include "platform/base/variable.h"

std::optional<MergedData> Merged;

namespace {

constexpr VariableId kDynamicPageCount{u"DynamicPageCount", "B63BF800-F267-4F55-9217-E97FB3B69846"_guid};

// The root page leaves a wider gap after this many entries.
constexpr size_t kRootEntriesBeforeGap = 7;

struct [[gnu::packed]] ClassOpcode {
  enum : uint8_t { kClass = 3, kSubclass = 4 };
  EFI_IFR_GUID header;
  uint8_t extendedCode;
  uint16_t value;
};

// Controls whose event group was signalled, oldest first, each once.
std::vector<const ControlRecord*> firedRefreshEvents;

// A driver signals from its own events too, at TPL_CALLBACK and in the middle of whatever setup is doing: a cache
// write, a callback, a walk over the pages. So only the fact is kept, for the interface loops.
void OnControlRefreshEvent(EFI_EVENT, void* context) {
  const auto* control = static_cast<const ControlRecord*>(context);
  if (std::ranges::find(firedRefreshEvents, control) == firedRefreshEvents.end()) firedRefreshEvents.push_back(control);
}

void ApplyRefreshEvent(const ControlRecord& control) {
  EFI_STATUS status = RefreshControlFromStorage(control);
  if (control.IsInteractive()) {
    SnapshotControlValue(&control);
    status = InvokeControlCallback(control, CALLBACK_REQUEST_CHANGE);
  }
  if (!EFI_ERROR(status) && RunningTextSetup && RunningTextSetup->ShownPage() == control.page) {
    RunningTextSetup->RequestRedraw();
  }
}

}  // namespace

FormSetRecord* MergedData::FindFormSet(EFI_HII_HANDLE handle) {
  const auto found = std::ranges::find(formSets, handle, &FormSetRecord::handle);
  return found == formSets.end() ? nullptr : &*found;
}

FormSetRecord& MergedData::AdoptFormSet(EFI_HII_HANDLE handle, FormsPackage package) {
  FormSetRecord* record = FindFormSet(handle);
  if (!record) record = &formSets.emplace_back(FormSetRecord{handle});
  record->package = &packages.emplace_back(std::move(package));

  const IfrOp formSet = record->package->FormSet();
  const EFI_GUID guid = formSet.As<EFI_IFR_FORM_SET>().Guid;
  // A freed handle may come back for another driver.
  if (guid != record->identity.guid) record->builtIn = false;
  record->identity = {guid};
  for (IfrOp op : formSet.Scope()) {
    if (ReadFormSetClass(op, record->identity)) break;
  }
  return *record;
}

bool ReadFormSetClass(IfrOp op, FormSetIdentity& identity) {
  if (op.Code() != EFI_IFR_GUID_OP) return false;
  const auto fields = op.As<ClassOpcode>();
  if (fields.extendedCode == ClassOpcode::kClass) identity.formSetClass = fields.value;
  if (fields.extendedCode == ClassOpcode::kSubclass) identity.subclass = fields.value;
  return fields.extendedCode == ClassOpcode::kSubclass;
}

void AddRootEntry(EFI_HII_HANDLE handle, uint16_t page, IfrOp opcode) {
  std::vector<ControlRecord*>& entries = PageList[kRootPage].controls;
  const size_t blanks = Merged->rootEntries++ == kRootEntriesBeforeGap ? 2 : 1;
  entries.insert(entries.end(), blanks, Merged->AppendControlRecord(ControlRecord()));
  entries.push_back(Merged->AppendControlRecord(ControlRecord{.handle = handle,
                                                              .kind = CONTROL_KIND_SUBMENU,
                                                              .flags = CONTROL_FLAG_VISIBLE,
                                                              .targetPage = page,
                                                              .opcode = opcode}));
}

// A question is known by its id, which survives changes to the form around it. Whatever has no id of its own takes the
// highest number that is left.
void AssignFavouriteKeys(PageRecord& page) {
  std::vector<bool> taken(size_t{UINT16_MAX} + 1);
  for (ControlRecord* control : page.controls) {
    const uint16_t id = IfrGetQuestionId(control->opcode);
    control->favouriteKeyA = taken[id] ? 0 : id;
    control->favouriteKeyB = control->kind;
    taken[id] = true;
  }
  uint16_t next = UINT16_MAX;
  for (ControlRecord* control : page.controls) {
    if (control->favouriteKeyA) continue;
    while (next > 1 && taken[--next]) {
    }
    control->favouriteKeyA = next;
  }
}

EFI_STATUS CreateControlRefreshEvent(const ControlRecord& control) {
  const EFI_GUID group =
      IfrFindInScope(control.opcode, EFI_IFR_REFRESH_ID_OP).As<EFI_IFR_REFRESH_ID>().RefreshEventGroupId;
  Event event;
  if (EFI_ERROR(event.NotifyOnGroup(group, OnControlRefreshEvent, const_cast<ControlRecord*>(&control)))) {
    return EFI_UNSUPPORTED;
  }
  Merged->refreshEvents.push_back({&control, std::move(event)});
  return EFI_SUCCESS;
}

bool RefreshEventsPending() { return !firedRefreshEvents.empty(); }

void ApplyRefreshEvents() {
  const auto takeFired = [] {
    const ScopedTpl noRefreshEvents(TPL_CALLBACK);
    return std::exchange(firedRefreshEvents, {});
  };
  for (const ControlRecord* control : takeFired()) {
    // The event of a form set that went away since was closed with it; its record no longer belongs to that driver.
    const bool open = Merged && std::ranges::find(Merged->refreshEvents, control, &RefreshEventEntry::control) !=
                                    Merged->refreshEvents.end();
    if (open) ApplyRefreshEvent(*control);
  }
}

void DiscardRefreshEvents() {
  const ScopedTpl noRefreshEvents(TPL_CALLBACK);
  firedRefreshEvents.clear();
}

void PublishDynamicPageCount() {
  const uint64_t count = std::ranges::count(Merged->formSets, true, &FormSetRecord::counted);
  WriteVariableAs(kDynamicPageCount, kVolatileBootOnly, count);
  SetupVarCacheReload(SETUP_VAR_ADDED_PAGE_COUNT);
}

void ReleaseRemovedPages() {
  for (PageRecord& page : PageList) {
    if (page.handle == kRemovedHiiHandle) page.handle = nullptr;
  }
}
