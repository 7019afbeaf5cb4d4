#include "engine/browser/browser.h"

#include <utility>

#include "engine/browser/callbacks.h"
#include "engine/browser/page_values.h"
#include "engine/browser/text_setup.h"
#include "engine/hooks/hooks.h"
#include "engine/post_state.h"
#include "engine/setup/merge.h"
#include "engine/setup/merged_data.h"
#include "engine/strings/string_images.h"
#include "engine/upcalls.h"
#include "engine/util/system.h"
#include "engine/vars/cache.h"
#include "platform/base/scope.h"
#include "platform/protocols/setup_signals.h"
#include "platform/uefi/console.h"

namespace {

constexpr uint32_t kStatusCodeUserSetup = 0x03050007;

bool setupEntryPrepared = false;

}  // namespace

EFI_STATUS RunSetup() {
  const ScopedValue running(SetupRunning, true);
  return upcall::ShowSetup();
}

void PrepareSetupEntry() {
  if (std::exchange(setupEntryPrepared, true)) return;
  SignalProtocolGuid(SETUP_ENTRY_SIGNAL_GUID);
  HookBeforeSetupEntry();
  if (PostStatus == PostPhase::kSetupEntered || PostStatus == PostPhase::kGraphicalSetup)
    upcall::SelectSetupVideoMode();
  SignalProtocolGuid(SETUP_ENTRY_SIGNAL_GUID);
  SendStatusCode(EFI_PROGRESS_CODE, kStatusCodeUserSetup);
}

void HandleActionRequest(EFI_BROWSER_ACTION_REQUEST request) {
  switch (request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET: return upcall::AskToResetWithoutSaving();
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT: return upcall::AskToSaveAndExit();
    case EFI_BROWSER_ACTION_REQUEST_EXIT: return upcall::AskToExitWithoutSaving();
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      CommitPageValues(CurrentFormPageNumber);
      return upcall::LeaveCurrentForm();
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY: return CommitPageValues(CurrentFormPageNumber);
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD:
      DiscardPageValues(CurrentFormPageNumber);
      if (request == EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT) upcall::LeaveCurrentForm();
      // Last, because showing another form can call other drivers.
      DiscardRequested = true;
      return;
  }
}

EFI_STATUS BrowserTeardown(EFI_STATUS status) {
  if (RunningTextSetup) RunningTextSetup->Release();
  if (Merged) Merged->refreshEvents.clear();
  RunAllControlCallbacks(CALLBACK_REQUEST_FORM_CLOSE);
  SetupVarCacheFree();
  FreeSetupData();
  FreeGlyphWidthCache();
  if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
    console->Reset(console, false);
    console->ClearScreen(console);
    console->EnableCursor(console, false);
  }
  return status;
}
