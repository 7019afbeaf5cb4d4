#include "gui/binding/special_actions.h"

#include "engine/browser/special_controls.h"
#include "engine/vars/save.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/binding/upcalls.h"
#include "gui/runtime/application.h"
#include "gui/runtime/screen_output.h"
#include "post/boot/launch.h"
#include "post/flow/post_flow.h"
#include "post/screens/graphics.h"
#include "post/setup/store_actions.h"

namespace {

// Nothing is started over settings that wait for a reset.
bool AskedToResetFirst() {
  if (ResetRequired) ShowConfirmDialog(MSGBOX_SAVE_AND_RESET, CONFIRM_SAVE_AND_RESET);
  return ResetRequired;
}

bool RunStoreAction(const ControlRecord& control, const SpecialCondition& special) {
  switch (special.store->varStoreId) {
    case SPECIAL_KIND_BOOT_MENU:
      if (!AskedToResetFirst() && !BootFlowUnsupported) RunOutsideGui([&] { BootMenuEntryLaunch(special.value); });
      return true;
    case SPECIAL_KIND_EXIT_ACTION: RunExitAction(special.value); return true;
    default: RunSelectionAction(control, special); return false;
  }
}

bool BootFileOfStore(const SetupVariableRecord& store) {
  if (AskedToResetFirst()) return true;
  if (BootFlowUnsupported) return false;

  EFI_STATUS status = EFI_SUCCESS;
  RunOutsideGui([&] { status = BootStoreFile(store); });
  if (EFI_ERROR(status)) ShowConfirmDialog(StoreFileFailureNotice(status), CONFIRM_NOTICE);
  return true;
}

}  // namespace

bool ActivateControlItem(const ControlRecord& control) {
  const SpecialCondition special = ConditionEqValue(control);
  if (!special) return false;
  const SetupVariableRecord& store = *special.store;
  if (store.attributes & SPECIAL_FLAG_ACTION) return RunStoreAction(control, special);
  return HasStoreFile(store) && BootFileOfStore(store);
}

void RunOutsideGui(const std::function<void()>& launch) {
  CScreenOutput& screen = GetScreenOutput();
  CPointerDevice* pointer = GetApplication().GetPointerDevice();
  screen.SaveScreen();
  if (pointer) pointer->Pause();
  launch();
  if (pointer) pointer->Resume();
  SetClosestGraphicsMode({static_cast<uint32_t>(screen.Width()), static_cast<uint32_t>(screen.Height())});
  screen.RestoreScreen();

  ReloadItems(CurrentPageRoot);
  GoToPreviousPage();
}
