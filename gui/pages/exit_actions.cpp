/*
 * Carries out what the user picks on the exit page. RunExitAction maps a control's key to a
 * function that mostly just opens a confirm dialog with a CONFIRM_ACTION; the answer arrives later
 * in ConfirmDialogOk or ConfirmDialogCancel, which do the work and choose the next page. Saving
 * runs through SaveSetup or SaveAndStay, discarding through DiscardChanges. Leaving is requested
 * from the application, with ResetRequired and StickyResetRequired set beforehand.
 */
#include "gui/pages/exit_actions.h"

#include <algorithm>

#include "engine/browser/notices.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/languages.h"
#include "engine/vars/defaults.h"
#include "engine/vars/save.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/board/tuning.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/password_dialog.h"
#include "gui/pages/front_page.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/save_summary.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/shell.h"
#include "gui/pages/upcalls.h"
#include "gui/runtime/application.h"
#include "platform/base/text.h"

namespace {

struct ExitAction {
  uint16_t key;
  void (*handler)();
};

// The key is the value that the condition of the exit page's control compares with.
constexpr ExitAction ExitActionTable[] = {
    {0x27, RunLumoFlashAction},      {1, ConfirmSaveAndExit},
    {2, ConfirmExitWithoutSaving},   {9, OpenSaveSummary},
    {10, ConfirmResetWithoutSaving}, {3, ConfirmSaveChanges},
    {4, ConfirmLoadPreviousValues},  {5, ConfirmLoadOptimizedDefaults},
    {6, ConfirmSaveUserDefaults},    {7, ConfirmRestoreUserDefaults},
};

// The null test matters: before a dashboard exists, a null current root would otherwise compare
// equal to it.
bool IsDashboardCurrent() { return DashboardRoot && CurrentPageRoot == DashboardRoot; }

void SaveAndLeave(bool reset) {
  // A failed save goes back to the page instead of leaving, and ResetRequired stays as it was.
  if (!SaveSetup()) return GoToPreviousPage();
  if (reset) ResetRequired = true;
  GetApplication().RequestExit();
}

// What the user arranged beside the questions: the start page's tiles and the favourites, which every save keeps, or
// a reset after it would lose them. Both are tried, so that a full store keeps what fits; a failure is told as a
// setting's is.
bool SaveArrangements() {
  // Both calls run before either status is tested; joining them with && would skip the favourites
  // after a failed layout.
  const EFI_STATUS layout = SaveFrontPageLayout();
  const EFI_STATUS favourites = SaveMyShelf();
  if (!EFI_ERROR(layout) && !EFI_ERROR(favourites)) return true;
  ShowSaveFailure();
  return false;
}

void SaveAndStay() {
  // The arrangements are stored once the settings are; if either fails, the language is not kept
  // and no reset is noted, but the dialog still closes.
  if (SaveAllChangesNoConfirm() && SaveArrangements()) {
    KeepDisplayLanguage();
    StickyResetRequired = true;
  }
  GoToPreviousPage();
}

// Shared by exit, return to the front page and staying. The boot order held by the dashboard is
// dropped separately from the values, and the refresh comes last so that the pages show the
// result.
void DiscardChanges() {
  DropDashboardBootOrder();
  LoadPreviousValues(/*ask=*/false);
  RefreshMainPages();
}

void DiscardAndStay() {
  DiscardChanges();
  // The language goes back to the kept one before the pages are reloaded, so that they are built
  // in it.
  DisplayLanguage = AsciiFromBytes(KeptLanguage);
  ReloadFrontAndBootPages();
  ReopenCurrentPage();
}

void LoadOptimizedDefaults() {
  HookLoadOptimizedDefaults(StdDefaultsCache, nullptr);
  RememberTuningState();
  DropDashboardBootOrder();
  if (IsDashboardCurrent()) ShowDashboardDefaults();
  RefreshMainPages();
  ReopenCurrentPage();
}

void GoToFrontPage() {
  // GoToPreviousPage takes no target, so the root and the cleared focus must be set before it is
  // called.
  CurrentPageRoot = FrontPageRoot;
  CurrentPageFocus = nullptr;
  GoToPreviousPage();
}

}  // namespace

void ConfirmSaveAndExit() { ShowConfirmDialog(MSGBOX_SAVE_AND_EXIT, CONFIRM_SAVE_AND_EXIT); }
void ConfirmExitWithoutSaving() { ShowConfirmDialog(MSGBOX_EXIT_WITHOUT_SAVING, CONFIRM_EXIT_WITHOUT_SAVING); }
void ConfirmResetWithoutSaving() { ShowConfirmDialog(MSGBOX_RESET_WITHOUT_SAVING, CONFIRM_RESET_WITHOUT_SAVING); }
void ConfirmSaveChanges() { ShowConfirmDialog(MSGBOX_SAVE_SETUP_VALUES, CONFIRM_SAVE_CHANGES); }
void ConfirmLoadPreviousValues() { ShowConfirmDialog(MSGBOX_LOAD_PREVIOUS_VALUES, CONFIRM_LOAD_PREVIOUS_VALUES); }
void ConfirmLoadOptimizedDefaults() {
  ShowConfirmDialog(MSGBOX_LOAD_OPTIMIZED_DEFAULTS, CONFIRM_LOAD_OPTIMIZED_DEFAULTS);
}
void ConfirmSaveUserDefaults() { ShowConfirmDialog(MSGBOX_SAVE_USER_DEFAULTS, CONFIRM_SAVE_USER_DEFAULTS); }
void ConfirmRestoreUserDefaults() { ShowConfirmDialog(MSGBOX_RESTORE_USER_DEFAULTS, CONFIRM_RESTORE_USER_DEFAULTS); }

void RunExitAction(uint16_t key) {
  // A key that is not in the table does nothing. Key 9, for example, runs OpenSaveSummary at once,
  // without a confirm dialog.
  const auto* action = std::ranges::find(ExitActionTable, key, &ExitAction::key);
  if (action != std::end(ExitActionTable)) action->handler();
}

bool SaveSetup() {
  // Tuning level and boot order are taken from the dashboard while it is the current page, and
  // before the general save begins.
  if (IsDashboardCurrent()) {
    SaveDashboardTuningLevel();
    SaveDashboardBootOrder();
  }
  return SaveAllChangesNoConfirm() && SaveArrangements();
}

void ConfirmDialogOk(CONFIRM_ACTION action) {
  switch (action) {
    case CONFIRM_SAVE_AND_EXIT: return SaveAndLeave(/*reset=*/false);
    case CONFIRM_SAVE_AND_RESET: return SaveAndLeave(/*reset=*/true);
    case CONFIRM_EXIT_WITHOUT_SAVING:
      DiscardChanges();
      StickyResetRequired = false;
      return GetApplication().RequestExit();
    case CONFIRM_RESET_WITHOUT_SAVING:
      // Unlike the exit above, this path does not put the old values back; it requests the exit
      // with a reset.
      ResetRequired = true;
      StickyResetRequired = false;
      return GetApplication().RequestExit();
    case CONFIRM_DISCARD_TO_FRONT_PAGE:
      DiscardChanges();
      // The session ends after the values are restored and before the front page is shown.
      EndSetupSession();
      StickyResetRequired = false;
      return GoToFrontPage();
    case CONFIRM_SAVE_CHANGES: return SaveAndStay();
    case CONFIRM_LOAD_PREVIOUS_VALUES: return DiscardAndStay();
    case CONFIRM_LOAD_OPTIMIZED_DEFAULTS: return LoadOptimizedDefaults();
    case CONFIRM_SAVE_USER_DEFAULTS:
      SaveUserDefaults();
      KeepDisplayLanguage();
      return GoToPreviousPage();
    case CONFIRM_RESTORE_USER_DEFAULTS:
      RestoreUserDefaults();
      RefreshMainPages();
      return ReopenCurrentPage();
    case CONFIRM_SAVE_BOOT_ORDER: SaveBootPriorityOrder(); return GoToFrontPage();
    case CONFIRM_LEAVE_BOOT_MENU: return ShowPage(FrontPageRoot);
    case CONFIRM_CLEAR_PASSWORD: return ClearQuestionPassword();
    case CONFIRM_RETRY_PASSWORD: return RetryPasswordDialog();
    case CONFIRM_NOTICE: return GoToPreviousPage();
  }
}

void ConfirmDialogCancel(CONFIRM_ACTION action) {
  // Three actions have their own way back; the others return to the page behind the dialog.
  switch (action) {
    case CONFIRM_SAVE_BOOT_ORDER: return ShowPage(BootPriorityPageRoot);
    case CONFIRM_LEAVE_BOOT_MENU: return ShowPage(BootMenuPageRoot);
    case CONFIRM_CLEAR_PASSWORD: return RetryPasswordDialog();
    default: return GoToPreviousPage();
  }
}
