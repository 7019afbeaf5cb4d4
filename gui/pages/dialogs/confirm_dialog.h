// The confirm dialog, through which goes every decision that ends setup or replaces its values.
#pragma once

#include "gui/binding/upcalls.h"
#include "gui/pages/dialogs/dialog_frame.h"

// Shows the dialog as a page and returns; its buttons perform the action. The tokens are of the driver's own strings.
void ShowConfirmDialog(EFI_STRING_ID title, EFI_STRING_ID message, CONFIRM_ACTION action);
