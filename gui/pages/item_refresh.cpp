#include "gui/pages/item_refresh.h"

#include <algorithm>
#include <vector>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/setup/setup_forms.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/page_refresh.h"
#include "gui/runtime/application.h"
#include "gui/widgets/widget.h"

namespace {

constexpr uint8_t kPolledTicks = 3;

uint8_t RefreshTicks(const ControlRecord& control) {
  const uint8_t interval = control.RefreshInterval();
  if (interval == 0 || control.kind == CONTROL_KIND_ACTION) return interval;
  const bool isClock = control.kind == CONTROL_KIND_DATE || control.kind == CONTROL_KIND_TIME;
  // An interval shorter than one step of the countdown comes to 0, and the question is not read again.
  return static_cast<uint8_t>(interval / (isClock ? 5 : 10));
}

ItemNode* RowAbove(const ItemNode& tile) {
  const auto& rows = tile.parent->children;
  const auto row = std::ranges::find(rows, &tile, &std::unique_ptr<ItemNode>::get);
  return row == rows.begin() ? nullptr : std::prev(row)->get();
}

// The driver rewrites the texts of the action and of the row above it.
bool RunPeriodicAction(ItemNode& item, const ControlRecord& control) {
  if (SuppressIfEqValue(control.condition, control.opcode) != kPeriodicActionValue) return false;
  if (control.IsInteractive()) {
    InvokeControlCallbackWithPrompt(control);
    if (item.parent->parent) ReloadItems(RowAbove(*item.parent));
  }
  item.MarkDirty(ITEM_DIRTY_VALUE);
  return true;
}

// The options of the monitor's questions are its readings, which their driver renews when it is called.
bool PollDriver(ItemNode& item, const ControlRecord& control) {
  if (CurrentFormId == kMonitorFormId && IsPointerBusy()) return false;
  SnapshotControlValue(&control);
  InvokeControlCallback(control, CALLBACK_REQUEST_CHANGE);
  RefreshControlItems(item.parent, /*withPrompts=*/true);
  return true;
}

bool RefreshItem(ItemNode& item) {
  const ControlRecord& control = *item.descriptor.Control();
  if (control.kind == CONTROL_KIND_ACTION) return RunPeriodicAction(item, control);
  if (item.descriptor.As<LiveValueRecord>()) {
    if (IsPointerBusy() || !item.widget || !item.Element()->IntersectsScreen()) return false;
    item.MarkDirty(ITEM_DIRTY_VALUE);
    return true;
  }
  if (item.descriptor.refreshReload != 0) return PollDriver(item, control);
  if (EFI_ERROR(RefreshControlFromStorage(control))) return false;
  RefreshControlItems(item.parent, /*withPrompts=*/false);
  return true;
}

}  // namespace

void StartItemRefresh(ItemDescriptor& item) {
  const ControlRecord& control = *item.Control();
  const bool isReading = control.RefreshInterval() == 0 && control.IsInteractive() &&
                         control.kind == CONTROL_KIND_ONE_OF && IsOnSetupForm(control, kMonitorFormId);
  if (isReading || item.As<LiveValueRecord>()) item.refreshReload = kPolledTicks;
  item.refreshCountdown = item.refreshReload ? item.refreshReload : RefreshTicks(control);
}

bool TickItemRefresh(ItemNode& tree) {
  if (!ItemRefreshEnabled) return false;
  // A driver's callback may rebuild the tree, so the walk ends before any is called.
  const ItemDispatchScope keepItems;
  std::vector<ItemNode*> due;
  tree.ForEach([&due](ItemNode& item) {
    uint8_t& countdown = item.descriptor.refreshCountdown;
    if (countdown != 0 && --countdown == 0) due.push_back(&item);
  });

  bool repaint = false;
  for (ItemNode* item : due) {
    StartItemRefresh(item->descriptor);
    repaint |= RefreshItem(*item);
  }
  return repaint;
}

bool IsPointerBusy() {
  const CPointerDevice* pointer = GetApplication().GetPointerDevice();
  return pointer && pointer->IsBusy();
}
