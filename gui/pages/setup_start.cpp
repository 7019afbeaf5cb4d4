#include "gui/pages/setup_start.h"

#include <string>

#include "engine/browser/browser.h"
#include "engine/browser/callbacks.h"
#include "engine/hooks/hooks.h"
#include "engine/setup/merge.h"
#include "engine/strings/languages.h"
#include "engine/vars/defaults.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/builtin_pages.h"
#include "gui/pages/change_log.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "gui/runtime/keyboard_bridge.h"
#include "gui/runtime/upcalls.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "post/flow/boot_flow.h"
#include "post/flow/post_flow.h"

bool PagesBuilt = false;
bool ShellLayoutSwitch = false;

namespace {

std::string SetupEntryLanguage;

EFI_STATUS LoadFormsAndValues() {
  const ScopeExit dropSnapshot(SetupVarSnapshotFree);
  RETURN_IF_ERROR(BuildSetupData());
  RunAllControlCallbacks(CALLBACK_REQUEST_FORM_OPEN);
  RETURN_IF_ERROR(LoadDefaultsAndValues());
  RunAllControlCallbacks(CALLBACK_REQUEST_RETRIEVE);
  return EFI_SUCCESS;
}

EFI_STATUS BuildSetupPages() {
  EnterSetupRequested = false;
  PrepareSetupEntry();
  RETURN_IF_ERROR(LoadFormsAndValues());
  if (const std::optional<uint32_t> page = FindBootFlowPage()) BootFlowStartPage = *page;
  if (DisplayLanguage.empty()) DisplayLanguage = GetPlatformLanguage(/*refresh=*/true);
  KeepDisplayLanguage();

  HookSetupEntered();
  HookSetupEnteredLate();
  if (const auto changeFlag = FindChangeFlagVariable()) SetupVarCacheWriteNumber(*changeFlag, 0, sizeof(uint16_t), 0);
  RememberOriginalValues();

  InitHardwareData();
  InitDashboard();
  LoadMyShelf();
  return EFI_SUCCESS;
}

}  // namespace

void StartSetupPages() {
  const auto board = ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid});
  if (board) ShellLayoutSwitch = board->plainLayout;
  ShowBootMenuBackdrop();
  const bool entering = !PagesBuilt;
  if (!PagesBuilt && EFI_ERROR(BuildSetupPages())) return GetApplication().RequestExit();
  PagesBuilt = true;

  ChooseShellStartTab();
  // A boot flow that chose a page opens setup at it, in the advanced mode that shows form pages.
  const bool flowPage = entering && BootFlowStartPage != 0 && BootFlowStartPage < PageList.size();
  const SetupVariable* setup = FindCached<SetupVariable>();
  if (!flowPage && setup && setup->simpleMode && DashboardRoot) {
    ModeSwitchFocus = nullptr;
    DashboardFocus = nullptr;
    RefreshDashboard();
  } else {
    ShowShell();
    if (flowPage) GoToFormPage(PageList[BootFlowStartPage].number);
    ModeSwitchFocus = CurrentPageFocus;
  }
}

// One step a pass, so that a key pressed meanwhile waits for less. The shell is done once it has its widgets.
void RunDeferredPageWork() {
  if (!PagesBuilt || (ShellRoot && ShellRoot->widget)) return;
  if (!BuildAdvancedShellStep()) BuildAdvancedShellWidgets();
}

void KeepDisplayLanguage() { SetupEntryLanguage = DisplayLanguage; }

void EndSetupSession() {
  if (IsOnScreenKeyboardVisible()) ToggleOnScreenKeyboard();
  if (DisplayLanguage == SetupEntryLanguage) return;
  DisplayLanguage = SetupEntryLanguage;
  ReloadFrontAndBootPages();
}
