#include "engine/setup/dynamic_form_sets.h"

#include <algorithm>
#include <utility>

#include "engine/setup/parser.h"
#include "engine/strings/hii_protocols.h"
#include "engine/upcalls.h"
#include "engine/vars/defaults.h"
#include "platform/base/event.h"
#include "platform/base/status.h"

namespace {

struct PackageNotifyNode {
  EFI_HII_HANDLE handle;
  EFI_HII_DATABASE_NOTIFY_TYPE type;
};

// The form on display when its form set went away.
struct RemovedForm {
  EFI_HII_HANDLE handle;
  uint16_t formId;
};

std::vector<EFI_HANDLE> registrations;
std::vector<PackageNotifyNode> queue;  // oldest first
EFI_HII_HANDLE pendingRemoval = nullptr;
std::optional<RemovedForm> currentPageRemoved;

// The package is exported when the change is applied: by then its strings are in place, and later updates are in it.
EFI_STATUS OnFormPackageNotify(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE handle,
                               EFI_HII_DATABASE_NOTIFY_TYPE type) {
  queue.push_back({handle, type});
  return EFI_SUCCESS;
}

// Leaves of each handle at most a removal of the form set that setup knows, directly followed by an addition of the one
// that is there now.
std::vector<PackageNotifyNode> ProcessPackageNotifications(const std::vector<PackageNotifyNode>& nodes) {
  std::vector<PackageNotifyNode> changes;
  for (auto node = nodes.begin(); node != nodes.end(); ++node) {
    const auto sameHandle = [node](const PackageNotifyNode& other) { return other.handle == node->handle; };
    if (std::any_of(node + 1, nodes.end(), sameHandle)) continue;

    const FormSetRecord* known = Merged->FindFormSet(node->handle);
    const bool isNew = std::ranges::any_of(nodes, [&](const PackageNotifyNode& other) {
      return sameHandle(other) && other.type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
    });
    if (known && known->package) changes.push_back({node->handle, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK});
    if (node->type != EFI_HII_DATABASE_NOTIFY_REMOVE_PACK && (known || isNew)) changes.push_back(*node);
  }
  return changes;
}

void LeaveRemovedPage() {
  const std::optional<RemovedForm> form = std::exchange(currentPageRemoved, std::nullopt);
  if (!form) return;
  const auto page = std::ranges::find_if(PageList, [&form](const PageRecord& other) {
    return other.handle == form->handle && other.formId == form->formId;
  });
  upcall::ShowFormPage(page != PageList.end() ? page->number : AddedFormSetParentPage);
}

}  // namespace

EFI_STATUS RegisterPackageNotifications() {
  for (auto type :
       {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK, EFI_HII_DATABASE_NOTIFY_ADD_PACK}) {
    EFI_HANDLE registration = nullptr;
    const EFI_STATUS status = HiiDatabase->RegisterPackageNotify(HiiDatabase, EFI_HII_PACKAGE_FORMS, nullptr,
                                                                 OnFormPackageNotify, type, &registration);
    // A setup that fails to start is not torn down, and watches that stayed would queue every change of the boot.
    if (EFI_ERROR(status)) {
      UnregisterPackageNotifications();
      return status;
    }
    registrations.push_back(registration);
  }
  return EFI_SUCCESS;
}

void UnregisterPackageNotifications() {
  for (EFI_HANDLE registration : registrations) HiiDatabase->UnregisterPackageNotify(HiiDatabase, registration);
  registrations.clear();
  DiscardPendingPackageChanges();
  pendingRemoval = nullptr;
  currentPageRemoved.reset();
}

bool PackageChangesPending() { return !queue.empty(); }

void DiscardPendingPackageChanges() { queue.clear(); }

EFI_STATUS ApplyPendingPackageChanges() {
  if (queue.empty() || !Merged) return EFI_NOT_FOUND;
  const auto takeQueue = [] {
    const ScopedTpl noNotifications(TPL_NOTIFY);  // Drivers also change their forms from their own events.
    return std::exchange(queue, {});
  };
  const std::vector<PackageNotifyNode> changes = ProcessPackageNotifications(takeQueue());
  for (const PackageNotifyNode& change : changes) {
    if (change.type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK) {
      RemoveDynamicFormSet(change.handle);
    } else {
      AddDynamicFormSet(change.handle);
    }
  }
  CompleteDynamicPageChanges();
  return changes.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS AddDynamicFormSet(EFI_HII_HANDLE handle) {
  if (!Merged) return EFI_SUCCESS;
  if (pendingRemoval != handle) CompleteDynamicPageChanges();
  std::optional<FormsPackage> package = ExportFormsPackage(handle);
  if (!package) return EFI_SUCCESS;

  const size_t previousCount = SetupVariableList.size();
  FormSetRecord& record = Merged->AdoptFormSet(handle, std::move(*package));
  const EFI_STATUS status = ParseFormSet(record);
  record.counted = !EFI_ERROR(status) && !record.builtIn;
  pendingRemoval = nullptr;
  ReleaseRemovedPages();
  ResolveCrossFormSetRefs();
  ExtendCachesForFormSet(handle, previousCount);
  PublishDynamicPageCount();

  upcall::RelinkFormPages();
  for (size_t page = 0; page < PageList.size(); ++page) {
    if (PageList[page].handle == handle) upcall::BuildFormPage(static_cast<uint16_t>(page));
  }
  LeaveRemovedPage();
  return status;
}

void RemoveDynamicFormSet(EFI_HII_HANDLE handle) {
  FormSetRecord* record = Merged ? Merged->FindFormSet(handle) : nullptr;
  if (!record) return;
  CompleteDynamicPageChanges();

  std::erase_if(Merged->refreshEvents,
                [handle](const RefreshEventEntry& entry) { return entry.control->handle == handle; });
  for (PageRecord& page : PageList) {
    if (page.handle != handle) continue;
    upcall::DropFormPage(page.number);
    for (ControlRecord* control : page.controls) control->handle = nullptr;
    if (page.number == CurrentFormPageNumber) currentPageRemoved = {handle, page.formId};
    page.handle = kRemovedHiiHandle;
  }
  record->package = nullptr;
  record->counted = false;
  pendingRemoval = handle;
  PublishDynamicPageCount();
}

EFI_STATUS CompleteDynamicPageChanges() {
  if (!Merged) return EFI_UNSUPPORTED;
  if (!std::exchange(pendingRemoval, nullptr)) return EFI_SUCCESS;
  ReleaseRemovedPages();
  LeaveRemovedPage();
  return EFI_SUCCESS;
}
