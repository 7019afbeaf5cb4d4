#include "post/setup/special_actions.h"

#include "engine/vars/save.h"
#include "post/boot/launch.h"
#include "post/flow/post_flow.h"
#include "post/setup/store_actions.h"
#include "post/upcalls.h"
#include "textui/app/text_application.h"
#include "textui/popups/message_box.h"
#include "textui/screen/console.h"

namespace {

// Settings that need a reset come first: booting now would start the system half configured.
void OfferSaveAndReset() {
  const bool saved = SaveAndReset();
  if (TextApplicationInstance) TextApplicationInstance->exitAnswer = saved;
}

void BootMenuEntryFromSetup(size_t entry) {
  if (ResetRequired) return OfferSaveAndReset();
  if (BootFlowUnsupported) return;
  ClearConsole(kWhiteOnBlack);
  BootMenuEntryLaunch(entry);
  ApplyTextLayout();
}

bool BootFileFromSetup(const SetupVariableRecord& store) {
  if (ResetRequired) {
    OfferSaveAndReset();
    return true;
  }
  if (BootFlowUnsupported) return false;
  SavedScreen screen = SaveScreenBuffer();
  ClearConsole(kWhiteOnBlack);
  const EFI_STATUS status = BootStoreFile(store);
  ApplyTextLayout();
  if (!EFI_ERROR(status)) return true;
  RestoreScreenBuffer(std::move(screen));
  ShowDescriptorMessageBox(StoreFileFailureNotice(status), MESSAGE_BOX_OK);
  return false;
}

}  // namespace

uint32_t FindControlConditionData(const ControlRecord& control) {
  const SpecialCondition special = ConditionEqValue(control);
  return special ? special.variable : control.variable;
}

bool RunSpecialControlAction(const ControlRecord& control) {
  const SpecialCondition special = ConditionEqValue(control);
  if (!special) return false;
  if (!(special.store->attributes & SPECIAL_FLAG_ACTION))
    return HasStoreFile(*special.store) && BootFileFromSetup(*special.store);

  switch (special.store->varStoreId) {
    case SPECIAL_KIND_BOOT_MENU: BootMenuEntryFromSetup(special.value); return true;
    case SPECIAL_KIND_EXIT_ACTION: RunExitAction(special.value); return true;
    default: RunSelectionAction(control, special); return false;
  }
}
