/*
 * Pairs scan codes with handlers in one table, which DispatchFunctionKey searches and HotKeyTable
 * lends out as a view. The handlers decide for themselves whether the displayed page allows their
 * action, so a key pressed elsewhere opens nothing. Those that save, load values or leave first
 * commit a pending edit.
 */
#include "gui/pages/function_keys.h"

#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/confirm_dialog.h"
#include "gui/pages/exit_actions.h"
#include "gui/pages/fan_page.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/save_summary.h"
#include "gui/pages/screen_capture.h"
#include "gui/pages/search_page.h"
#include "gui/pages/shell.h"
#include "gui/pages/toolbar_popups.h"
#include "gui/widgets/editors/edit_box.h"
#include "platform/uefi/console.h"
#include "textui/input/keys.h"

namespace {

constexpr HotKeyEntry kHotKeys[] = {
    {{SCAN_F3}, OpenMyShelfKey},
    {{SCAN_F4}, LedSwitchKey},
    {{SCAN_F7}, SwitchSetupModeKey},
    {{SCAN_F8}, BootMenuKey},
    {{SCAN_F9}, SearchKey},
    {{SCAN_F12}, ScreenCaptureKey},
    {{SCAN_F6}, FanControlKey},
    {{SCAN_F10}, SaveAndExitKey},
    {{SCAN_F2}, LoadPreviousValuesKey, true},
    {{SCAN_F5}, LoadOptimizedDefaultsKey, true},
    {{SCAN_F1}, GeneralHelpKey, true},
    {{SCAN_ESC}, ExitKey},
    {{SCAN_F11}, [] {}},
};

bool IsMainPageDisplayed() { return ShellRoot.IsDisplayed() || DashboardRoot.IsDisplayed(); }

}  // namespace

std::span<const HotKeyEntry> HotKeyTable() { return kHotKeys; }

// The loop goes on after a match, so a scan code listed twice would run both handlers. F11 matches
// an empty handler and does nothing.
void DispatchFunctionKey(TextKeyRecord key) {
  for (const HotKeyEntry& entry : kHotKeys) {
    if (KeyMatches(key, entry.key)) entry.handler();
  }
}

void SaveAndExitKey() {
  CommitPendingEdit();
  // Runs on whatever page is displayed, even when no summary opens below.
  SaveDashboardBootOrder();
  if (IsMainPageDisplayed() || IsSaveSummaryDisplayed()) OpenSaveSummary();
}

void LoadPreviousValuesKey() {
  CommitPendingEdit();
  if (ShellRoot.IsDisplayed()) ConfirmLoadPreviousValues();
}

void LoadOptimizedDefaultsKey() {
  CommitPendingEdit();
  if (IsMainPageDisplayed()) ConfirmLoadOptimizedDefaults();
}

void GeneralHelpKey() {
  if (ShellRoot.IsDisplayed()) ShowConfirmDialog(STR_HOT_KEYS_TITLE, STR_HOT_KEYS_TEXT, CONFIRM_NOTICE);
}

void ExitKey() {
  CommitPendingEdit();
  // Only the shell asks before leaving; on other pages, the dashboard included, Esc just goes
  // back.
  if (!ShellRoot.IsDisplayed()) return GoToPreviousPage();
  ShowConfirmDialog(MSGBOX_EXIT_WITHOUT_SAVING, CONFIRM_DISCARD_TO_FRONT_PAGE);
}
