#include "post/flow/hot_keys.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_key_state.h"
#include "post/boot/hot_key_options.h"
#include "post/flow/post_flow.h"
#include "post/flow/post_manager.h"
#include "post/screens/post_screen.h"
#include "post/security/hdd_security.h"
#include "post/security/passwords.h"
#include "textui/input/keys.h"

namespace {

constexpr PostHotKey kSetupKeys[] = {{.scanCode = SCAN_DELETE}, {.scanCode = SCAN_F2}, {.unicodeChar = u'.'}};
constexpr PostHotKey kBootMenuKey{.scanCode = SCAN_F8};
// How often the keyboard is looked at while nothing else does it.
constexpr uint64_t kHotKeyPollPeriod = Milliseconds(500);

EFI_EVENT PostHotKeyTimerEvent = nullptr;
bool BootMenuMessageShown = false;

void HandlePostKey(const TextKeyRecord& key) {
  const auto matches = [&](const PostHotKey& pattern) { return KeyMatches(key, pattern); };
  const auto option = std::ranges::find_if(HotKeyOptionTable, matches, &KeyOptionRecord::key);

  if (std::ranges::any_of(kSetupKeys, matches)) {
    EnterSetupRequested = true;
    if (!SetupKeyCounter) SetupKeyCounter = ReadTimeStampCounter();
  } else if (matches(kBootMenuKey)) {
    if (!std::exchange(BootMenuMessageShown, true))
      DisplayPostMessage(LoadDriverString(STR_ENTERING_BOOT_MENU).c_str());
    CurrentBootFlow = BootFlowCode::kBootMenu;
  } else if (option != HotKeyOptionTable.end()) {
    HotKeyBootOption = option->option;
    CurrentBootFlow = BootFlowCode::kHotKey;
  } else if (key.unicodeChar == CHAR_TAB && key.scanCode == SCAN_NULL && LogoShown) {
    LogoShown = false;
    EraseLogo();
    HookLogoRemoved();
    RedrawPostScreen();
  }
}

EFI_STATUS GetPostKeyState(bool* enterSetup, BootFlowCode* flow) {
  if (!enterSetup || !flow) return EFI_INVALID_PARAMETER;
  HookPollPostKeys();
  *enterSetup = EnterSetupRequested;
  *flow = CurrentBootFlow;
  return IsPostRequestPending() ? EFI_SUCCESS : EFI_NOT_READY;
}

constexpr PostKeyStateProtocol kPostKeyState{GetPostKeyState, StopPostHotKeyTimer, HddSecurityBeforeBoot};

}  // namespace

EFI_STATUS PollPostHotKeys() {
  if (!gST->ConIn) return EFI_NOT_READY;
  while (!IsPostRequestPending()) {
    TextKeyRecord key;
    RETURN_IF_ERROR(ReadFirstKey(key));
    HandlePostKey(key);
  }
  return EFI_SUCCESS;
}

void StartPostHotKeyTimer() {
  if (PostHotKeyTimerEvent) return;
  Event timer;
  if (EFI_ERROR(timer.StartTimer(TimerPeriodic, kHotKeyPollPeriod, [](EFI_EVENT, void*) { HookPollPostKeys(); })))
    return;
  PostHotKeyTimerEvent = timer.Release();
  gBS->SignalEvent(PostHotKeyTimerEvent);
}

EFI_STATUS StopPostHotKeyTimer() {
  if (PostHotKeyTimerEvent) gBS->CloseEvent(std::exchange(PostHotKeyTimerEvent, nullptr));
  return EFI_SUCCESS;
}

EFI_STATUS InstallPostKeyStateProtocol() {
  InstallProtocol(&kPostKeyState);
  return LocateBootPasswordPolicy();
}
