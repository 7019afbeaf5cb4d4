// Pages and board features that the shell already reaches, until they are written.
// GAP: each definition here goes when its page lands.
#include "gui/pages/board/hook_handlers.h"
#include "gui/pages/dialogs/date_time_dialog.h"
#include "gui/pages/dialogs/user_profile.h"
#include "gui/pages/fan_page.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/screen_capture.h"
#include "gui/pages/search_page.h"
#include "gui/pages/toolbar_popups.h"
#include "platform/uefi/types.h"

ItemTree MyShelfPage;
ItemTree FanControlPage;

void LoadMyShelf() {}
void SaveMyShelf() {}
void OpenMyShelfKey() {}
void OpenShellMyShelfTab(ItemDescriptor&) {}
void OpenFanControlPage() {}
void FanControlKey() {}
void OpenLanguagePopup(ItemDescriptor&) {}
void OpenLedSwitchPopup(ItemDescriptor&) {}
void LedSwitchKey() {}
void SearchKey() {}
void ScreenCaptureKey() {}
void OpenDateTimeDialog() {}
EFI_STATUS LaunchUserProfile(ProfileCallback) { return EFI_UNSUPPORTED; }

EFI_STATUS ApplyPendingResetRequest() { return EFI_SUCCESS; }
void DrawUhdBoardImage() {}
void RelaunchLegacyBootCurrent() {}
void CacheAmdSetupIfCpu800F00() {}
void CacheAmdSetupIfCpu810F00() {}
void CacheAmdSetupIfCpu870F00() {}
void ClearCmosFlagBeforeReset() {}
void ReadAmdSetupBeforeReset() {}
