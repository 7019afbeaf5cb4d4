/*
 * Keeps one progress dialog alive between calls and redraws it with new text and a new bar value
 * each time. The tree is built on the first open or update, reused by later calls and dropped on
 * close, which also brings the pointer back. GuiDisplayProgressBox is a thin adapter that checks
 * its arguments and passes them to ShowProgressDialog.
 */
#include "gui/pages/dialogs/progress_dialog.h"

#include <algorithm>
#include <utility>

#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "gui/runtime/compositor.h"
#include "platform/base/format.h"
#include "platform/base/scope.h"
#include "platform/uefi/services.h"

namespace {

enum : ItemId { kTitle = DIALOG_FIRST_OWN_ITEM, kMessage, kPercentText, kBar };

constexpr uint64_t kComplete = 100;
constexpr size_t kMostDots = 3;

ItemTree ProgressDialog;
// Lives outside the tree, because each call draws once and the dots must advance from one call to
// the next.
size_t ProgressDots = 0;

void BuildProgressDialog() {
  ProgressDialog = BuildDialogFrame({});
  AppendTemplateRows(*ProgressDialog,
                     {
                         {kTitle, kNoParent, WIDGET_TEXT, {}, TextStyle(18) + Wrapped(225, 254, 600)},
                         {kMessage, kNoParent, WIDGET_TEXT, {}, TextStyle(14) + Wrapped(225, 304, 600)},
                         {kPercentText, kNoParent, WIDGET_TEXT, {}, TextStyle(14) + Wrapped(300, 404, 400)},
                         {kBar, kNoParent, WIDGET_VALUE_BAR, PercentBinding{}, At(300, 450, 400, 30)},
                     });
}

// Work that says it is complete may still be finishing, so the text stops short of it and shows signs of life.
std::u16string PercentText(uint64_t percentage) {
  // At 100 the text reads "Progress: 99%", followed by 0, 1, 2, 3 and again 0 dots on successive
  // calls.
  std::u16string text = Format(u"Progress: %d%%", std::min(percentage, kComplete - 1));
  if (percentage >= kComplete) {
    text.append(ProgressDots, u'.');
    ProgressDots = (ProgressDots + 1) % (kMostDots + 1);
  }
  return text;
}

void ShowPointer(bool shown) {
  if (CElement* cursor = GetCompositor().GetPointerCursorElement()) cursor->SetVisible(shown);
  if (CPointerDevice* pointer = GetApplication().GetPointerDevice()) pointer->SetCursorEnabled(shown);
}

}  // namespace

void ShowProgressDialog(uint8_t action, std::u16string title, std::u16string message, uint64_t percentage,
                        ProgressPass pass) {
  if (action == PROGRESS_BOX_CLOSE) {
    ShowPointer(true);
    // A null tree is the sign that no dialog exists, so the next open or update builds a new one.
    ProgressDialog = nullptr;
    return GoToPreviousPage();
  }
  if (action != PROGRESS_BOX_OPEN && action != PROGRESS_BOX_UPDATE) return;

  // An update without an open before it still gets a dialog, but leaves the pointer as it is.
  if (!ProgressDialog) BuildProgressDialog();
  if (action == PROGRESS_BOX_OPEN) ShowPointer(false);
  SetItemText(*ProgressDialog.Find(kTitle), std::move(title));
  SetItemText(*ProgressDialog.Find(kMessage), std::move(message));
  SetItemText(*ProgressDialog.Find(kPercentText), action == PROGRESS_BOX_UPDATE ? PercentText(percentage) : u"");
  ItemNode& bar = *ProgressDialog.Find(kBar);
  // The bar may reach 100 although the text stops at 99; larger values are cut before the
  // narrowing cast.
  bar.descriptor.binding = PercentBinding{static_cast<uint32_t>(std::min(percentage, kComplete))};
  bar.MarkDirty(ITEM_DIRTY_CONTENT);

  // Set around the page change and the pass, both of which run while the dialog is up.
  const ScopedValue running(ModalDialogRunning, true);
  ShowPage(ProgressDialog);
  GetApplication().SetPrimaryHeld(false);
  if (pass == ProgressPass::kPaintOnly) return GetApplication().RunPaintPass();
  GetApplication().RunSinglePass();
}

EFI_STATUS GuiDisplayProgressBox(uint8_t action, const char16_t* title, const char16_t* message, const char16_t*,
                                 uint64_t percentage, void** box, PostHotKey*) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (action == PROGRESS_BOX_UPDATE && !box) return EFI_UNSUPPORTED;
  ShowProgressDialog(action, title ? title : u"", message ? message : u"", percentage);
  return EFI_SUCCESS;
}
