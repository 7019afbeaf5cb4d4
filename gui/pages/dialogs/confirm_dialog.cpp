#include "gui/pages/dialogs/confirm_dialog.h"

#include "engine/strings/hii_strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/exit_actions.h"
#include "gui/runtime/session.h"

namespace {

ItemTree ConfirmDialog;

}  // namespace

void ShowConfirmDialog(EFI_STRING_ID title, EFI_STRING_ID message, CONFIRM_ACTION action) {
  // A driver's action request can come while no graphical setup runs.
  if (!IsGuiRunning()) return;
  ConfirmDialog = BuildConfirmDialog({
      .title = LoadDriverString(title),
      .message = LoadDriverString(message),
      .accept = [action] { ConfirmDialogOk(action); },
      .decline = [action] { ConfirmDialogCancel(action); },
  });
  ShowPage(ConfirmDialog);
}

void ShowConfirmDialog(MESSAGE_BOX_ID texts, CONFIRM_ACTION action) {
  ShowConfirmDialog(MessageBoxDescriptorTable[texts].title, MessageBoxDescriptorTable[texts].message, action);
}
