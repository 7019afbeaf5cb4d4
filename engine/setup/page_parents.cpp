#include "engine/setup/page_parents.h"

#include <algorithm>

#include "engine/ifr/accessors.h"
#include "engine/setup/setup_data.h"

PageParentTable::PageParentTable(IfrOp formSet) {
  NumberForms(formSet);
  FollowRefs(formSet);
  BreakCycles();
}

uint16_t PageParentTable::PageNumberOfFormId(uint16_t formId) const {
  const auto found = std::ranges::find(forms_, formId, &Entry::formId);
  return found == forms_.end() ? 0 : found->page;
}

void PageParentTable::NumberForms(IfrOp formSet) {
  std::vector<const PageRecord*> removed;
  for (const PageRecord& page : PageList) {
    if (page.handle == kRemovedHiiHandle) removed.push_back(&page);
  }
  size_t next = PageList.size();
  for (IfrOp op : formSet.Scope()) {
    if (!IfrIsForm(op) || next >= kNoTargetPage) continue;
    Entry form{op.As<EFI_IFR_FORM>().FormId};
    if (const auto slot = std::ranges::find(removed, form.formId, &PageRecord::formId); slot != removed.end()) {
      form.page = (*slot)->number;
      removed.erase(slot);
    } else {
      form.page = static_cast<uint16_t>(next++);
    }
    // A form that no REF names hangs under the first.
    if (!forms_.empty()) form.parent = forms_.front().page;
    forms_.push_back(form);
  }
}

// The last REF to a form decides. The first form stays on top.
void PageParentTable::FollowRefs(IfrOp formSet) {
  auto next = forms_.begin();
  for (IfrOp op : formSet.Scope()) {
    if (IfrIsForm(op) && next != forms_.end()) ++next;
    if (op.Code() != EFI_IFR_REF_OP || next == forms_.begin()) continue;
    const auto holder = next - 1;
    const uint16_t formId = op.As<EFI_IFR_REF>().FormId;  // A copy: the field is not aligned.
    const auto target = std::ranges::find(forms_, formId, &Entry::formId);
    if (target == forms_.end() || target == forms_.begin() || target == holder) continue;
    const bool invisibleForwardLink = target > holder && IfrGetPromptToken(op) == 0;
    if (!invisibleForwardLink) target->parent = holder->page;
  }
}

// "Back" links make forms each other's parents.
void PageParentTable::BreakCycles() {
  for (Entry& form : forms_) {
    const Entry* ancestor = &form;
    for (size_t steps = 0; ancestor != &forms_.front(); ++steps) {
      if (steps == forms_.size()) {
        form.parent = forms_.front().page;
        break;
      }
      ancestor = &*std::ranges::find(forms_, ancestor->parent, &Entry::page);
    }
  }
}
