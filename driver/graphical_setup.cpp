#include "driver/graphical_setup.h"

#include "engine/browser/browser.h"
#include "engine/hooks/hooks.h"
#include "engine/post_state.h"
#include "engine/vars/save.h"
#include "gui/pages/builtin_pages.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/dialogs/popup_list.h"
#include "gui/pages/dialogs/progress_dialog.h"
#include "gui/pages/setup_start.h"
#include "gui/runtime/application.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/frame_timing.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/session.h"
#include "platform/base/hob.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"
#include "post/boot/boot_popup.h"
#include "post/flow/boot_flow.h"
#include "post/flow/post_flow.h"
#include "post/flow/post_manager.h"
#include "post/screens/graphics.h"
#include "update/flash/flash_utility.h"

namespace {

// The POST manager's operations with those that would draw over the GUI replaced.
PostManagerProtocol WithGraphicalPopups(PostManagerProtocol operations) {
  operations.DisplayPostMenu = GuiDisplayPostMenu;
  operations.DisplayMessageBox = GuiDisplayMessageBox;
  operations.DisplayProgressBox = GuiDisplayProgressBox;
  operations.InitProgressBar = [](uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) { return EFI_SUCCESS; };
  operations.AdvanceProgressBar = [] { return EFI_SUCCESS; };
  return operations;
}

void RunBootMenuPage() {
  ShowBootMenuBackdrop();
  ChooseBootMenuEntry(GuiDisplayPostMenu);
}

// Returns when the user asks for setup, or when nothing could be booted.
void ShowGraphicalBootMenu() {
  const Resolution resolution = GetScreenResolution();
  GetScreenOutput().SaveScreen();
  PrepareBootPopup();
  RunBootMenuPage();

  CPointerDevice& pointer = *GetApplication().GetPointerDevice();
  pointer.Pause();
  HookBootPopupSelection();
  pointer.Resume();
  SetClosestGraphicsMode(resolution);
  GetScreenOutput().RestoreScreen();
}

void RunGuiApplication() {
  BuildBuiltInPages();
  const ScopedValue popups(PostManager, WithGraphicalPopups(PostManager));

  if (PostStatus == PostPhase::kBootMenuRequested) {
    EnterSetupRequested = false;
    ShowGraphicalBootMenu();
    EnterSetupRequested = true;
  }
  PostStatus = PostPhase::kGraphicalSetup;

  const EFI_BOOT_MODE bootMode = GetBootMode();
  // The flash utility asks for no password of its own and opens at any level: what it writes must carry the board's
  // signature.
  if (bootMode == BOOT_ON_FLASH_UPDATE || bootMode == BOOT_IN_RECOVERY_MODE) {
    StartLumoFlash();
  } else {
    StartSetupPages();
  }
  if (IsUpdateRequested()) StartLumoFlash();
  // Run would forget the request, and then show nothing for ever.
  if (GetApplication().IsExitRequested()) return;

  // Prompts and changes of mode have had the screen since the last frame. The setup password, asked for while the
  // pages are built, sets the text console's mode, which nothing else puts back when setup was asked for by a program
  // that a boot started.
  GetScreenOutput().RestoreMode();
  GetCompositor().GetScreenElement()->AddDirtyRegion();
  TimeSetupKeyToFrame(std::exchange(SetupKeyCounter, 0));
  GetApplication().Run();
}

void ResetAfterSetup() {
  constexpr uint16_t kResetControlPort = 0xCF9;
  constexpr uint8_t kFullReset = 0x08;  // set by whoever needs the power cycled
  constexpr uint8_t kResetNow = 0x06;
  HookBeforeReset();
  if (IoRead8(kResetControlPort) & kFullReset) {
    IoWrite8(kResetControlPort, kFullReset | kResetNow);
  } else {
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  }
}

}  // namespace

EFI_STATUS RunGraphicalSetup() {
  RETURN_IF_ERROR(StartGui());
  StartFrameTiming();
  RunGuiApplication();
  ReleaseSetupPages();
  ShutdownGui();

  // Freeing the values also empties the table that board drivers were handed of them.
  if (std::exchange(PagesBuilt, false)) BrowserTeardown(EFI_SUCCESS);
  if (ResetRequired) ResetAfterSetup();
  return EFI_SUCCESS;
}
