#include "gui/binding/control_events.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "gui/binding/page_refresh.h"
#include "gui/binding/special_actions.h"
#include "gui/binding/upcalls.h"
#include "gui/runtime/root_control.h"
#include "platform/base/bytes.h"
#include "post/boot/boot_order.h"

namespace {

// A driver may answer with a text-mode message of its own, written over the graphical page, so the whole screen is
// drawn again afterwards.
EFI_STATUS AskDriver(const ControlRecord& control) {
  const EFI_STATUS status = InvokeControlCallback(control, CALLBACK_REQUEST_CHANGE);
  if (CElement* screen = GetRootControl().GetScreenElement()) screen->AddDirtyRegion();
  return status;
}

void OpenSubmenu(const ControlRecord& control) {
  const bool handled = ActivateControlItem(control);
  if (control.targetPage == kNoTargetPage) return;
  SnapshotControlValue(nullptr);
  if (!control.IsInteractive()) {
    if (!handled) GoToFormPage(control.targetPage);
    return;
  }
  const EFI_STATUS status = AskDriver(control);
  if (status == EFI_SUCCESS || status == EFI_UNSUPPORTED) {
    GoToFormPage(control.targetPage);
  } else {
    ReopenFormPage();
  }
}

void RunAction(const ControlRecord& control) {
  RouteActionConfig(control);
  if (control.IsInteractive()) {
    SnapshotControlValue(nullptr);
    AskDriver(control);
  }
  RefreshCurrentPage();
}

// The question's driver, if it wants to know, has the last word on the value.
EFI_STATUS StoreValue(const ControlRecord& control, const WidgetValue& value) {
  SnapshotControlValue(&control);
  const EFI_STATUS status = SetControlBytes(control, ValueToStorage(value, IfrGetStorageWidth(control.opcode)));
  return control.IsInteractive() ? AskDriver(control) : status;
}

EFI_STATUS StoreDateOrTime(const ControlRecord& control, const EFI_TIME& edited) {
  // The clock has moved on since the editor opened, and only one half of it was edited.
  EFI_TIME time{};
  GetDateTimeControlValue(control, time);
  if (control.kind == CONTROL_KIND_DATE) {
    time.Year = edited.Year;
    time.Month = edited.Month;
    time.Day = edited.Day;
  } else {
    time.Hour = edited.Hour;
    time.Minute = edited.Minute;
    time.Second = edited.Second;
  }
  SnapshotControlValue(&control);
  const EFI_STATUS status = SetDateTimeControlValue(control, time);
  const bool inVariable = (IfrGetTypeFlags(control.opcode) & EFI_QF_DATE_STORAGE) == QF_DATE_STORAGE_NORMAL;
  return control.IsInteractive() && inVariable ? AskDriver(control) : status;
}

EFI_STATUS ChooseOption(const ControlBinding& part, uint64_t index) {
  if (index >= part.options.options.size()) return EFI_INVALID_PARAMETER;
  const ControlRecord& control = *part.control;
  const uint64_t value = part.options.options[index].value;
  const EFI_STATUS status = StoreValue(control, value);

  const auto number = static_cast<uint16_t>(value);
  if (control.variable == SETUP_VAR_LANGUAGE) {
    SetupVarCacheWriteQuiet(SETUP_VAR_LANGUAGE, 0, BytesOf(number));
    if (AdoptCachedLanguage()) ReloadMainPagesRequested = true;
  } else if (control.variable == SETUP_VAR_DELETE_BOOT_OPTION && index != 0) {
    DeleteBootOption(number);
    ReopenFormPage();
  } else if (control.variable == SETUP_VAR_DELETE_DRIVER_OPTION && index != 0) {
    DeleteDriverOption(number);
    ReopenFormPage();
  } else if (control.variable == SETUP_VAR_BOOT_ORDER || control.variable == SETUP_VAR_DRIVER_ORDER) {
    // The move may have shifted a hidden option, whose position has no row.
    ReopenFormPage();
  }
  return status;
}

EFI_STATUS CommitValue(const ControlBinding& part, const WidgetValue& value) {
  if (const auto* time = std::get_if<EFI_TIME>(&value)) return StoreDateOrTime(*part.control, *time);
  const auto* number = std::get_if<uint64_t>(&value);
  if (number && part.control->kind == CONTROL_KIND_ONE_OF) return ChooseOption(part, *number);
  return HasValue(value) ? StoreValue(*part.control, value) : EFI_ABORTED;
}

// A date or a time takes effect as it is stored, whatever its form says about a reset.
bool TakesEffectAfterReset(const ControlRecord& control) {
  switch (control.kind) {
    case CONTROL_KIND_ONE_OF:
    case CONTROL_KIND_CHECKBOX:
    case CONTROL_KIND_NUMERIC:
    case CONTROL_KIND_ORDERED_LIST:
    case CONTROL_KIND_STRING: return control.Has(CONTROL_FLAG_RESET_REQUIRED);
    default: return false;
  }
}

}  // namespace

void ActivateControlPart(ItemNode& item, const WidgetValue& value) {
  const ControlBinding& part = *item.descriptor.As<ControlBinding>();
  const ControlRecord& control = *part.control;
  if (control.kind == CONTROL_KIND_SUBMENU) return OpenSubmenu(control);
  if (control.kind == CONTROL_KIND_PASSWORD) return OpenPasswordDialog(control);
  if (control.kind == CONTROL_KIND_ACTION) return RunAction(control);

  const EFI_STATUS status = CommitValue(part, value);
  if (!EFI_ERROR(status) && TakesEffectAfterReset(control)) ResetRequired = true;
  // The widget shows what the user entered, which the driver may have refused or changed.
  item.MarkDirty(ITEM_DIRTY_CONTENT);
  RefreshCurrentPage();
}
