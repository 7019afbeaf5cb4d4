#include "post/flow/post_flow.h"

#include "engine/browser/browser.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/defaults.h"
#include "generated/strings.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_signals.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"
#include "post/boot/launch.h"
#include "post/boot/legacy_bios.h"
#include "post/boot/legacy_dev_order.h"
#include "post/flow/boot_flow.h"
#include "post/flow/hot_keys.h"
#include "post/flow/post_manager.h"
#include "post/flow/post_notice.h"
#include "post/screens/post_messages.h"
#include "post/screens/post_screen.h"
#include "post/screens/version_strings.h"
#include "post/security/passwords.h"
#include "textui/input/application_tpl.h"
#include "textui/input/keys.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"

namespace {

constexpr VariableId kBootNext{u"BootNext", EFI_GLOBAL_VARIABLE};

constexpr uint16_t kDefaultTimeoutSeconds = 10;
// The unit of the hot-key wait, which is also how often the keys are polled during the fast-boot grace time.
constexpr uint64_t kTenthOfASecond = Milliseconds(100);

bool IsFastBoot() { return CurrentBootFlow == BootFlowCode::kFastBoot; }

// A fast boot has no wait, so a key that is already down gets a second in which to arrive.
void CatchKeyOfFastBoot() {
  constexpr uint16_t kKeyboardStatusPort = 0x64;
  constexpr uint16_t kPostCodePort = 0x80;
  constexpr uint8_t kOutputBufferFull = 0x01;
  constexpr size_t kGraceMicroseconds = 1'000'000;

  if (EnterSetupRequested || ReadBootFlowVariable() != BootFlowCode::kFastBoot) return;
  if (!(IoRead8(kKeyboardStatusPort) & kOutputBufferFull)) return;
  Event poll;
  poll.StartTimer(TimerPeriodic, kTenthOfASecond, [](EFI_EVENT, void*) { HookPollPostKeys(); });
  IoWrite8(kPostCodePort, IoRead8(kKeyboardStatusPort));
  gBS->Stall(kGraceMicroseconds);
  HookPollPostKeys();
}

void PrepareFlow() {
  if (IsUpdateRequested()) CurrentBootFlow = BootFlowCode::kUpdate;
  HookPostStart();
  if (!ConsoleControl) InitPostScreen();
  if (CurrentValueCache.empty()) SetupVarCacheLoad();
  StopPostHotKeyTimer();
  CatchKeyOfFastBoot();

  DropToApplicationTpl();
  ScanBootOptions();
  BuildLanguageList();
  RefreshSignOnStrings();
  PostStatus = PostPhase::kWaiting;
}

uint32_t ReadWaitTenths() {
  std::optional<uint16_t> seconds = ReadAt<uint16_t>(SetupVarRead(SETUP_VAR_TIMEOUT));
  if (!seconds) {
    seconds = kDefaultTimeoutSeconds;
    SetupVarWrite(SETUP_VAR_TIMEOUT, BytesOf(*seconds));
  }
  return WaitTenthsOfTimeout(*seconds);
}

// A flow that another driver has chosen comes before an early hot key. False when the key calls off a fast boot.
bool ReconcileEarlyRequest() {
  if (!IsPostRequestPending()) return true;
  const BootFlowCode stored = ReadBootFlowVariable();
  if (stored == BootFlowCode::kFastBoot && (!IsFastBoot() || EnterSetupRequested)) return false;
  if (stored == BootFlowCode::kNormal) {
    WriteBootFlowVariable(CurrentBootFlow);
  } else {
    CurrentBootFlow = BootFlowCode::kNormal;
  }
  return true;
}

void WaitForHotKeys(uint32_t tenths) {
  Event timer;
  if (tenths != 0 && tenths != kWaitForEver && EFI_ERROR(timer.StartTimer(TimerRelative, kTenthOfASecond * tenths))) {
    tenths = 0;
  }
  SignalProtocolGuid(POST_WAIT_START_SIGNAL_GUID);
  while (tenths != 0 && !IsPostRequestPending() && !timer.Check()) {
    HookPollPostKeys();
    HookPostWaitTick();
  }
  SignalProtocolGuid(POST_WAIT_END_SIGNAL_GUID);
}

// False when the boot manager is to take over again, because a fast boot is not possible.
bool RunWaitPhase() {
  uint32_t tenths = ReadWaitTenths();
  HookPollPostKeys();
  if (!ReconcileEarlyRequest()) return false;
  ShowPostNotice();

  const EFI_STATUS verdict = RunBootFlowBeforeWait();
  if (verdict == EFI_NOT_STARTED) tenths = 0;
  if (verdict == EFI_UNSUPPORTED) {
    tenths = kWaitForEver;
    BootFlowUnsupported = true;
  }
  if (!IsFastBoot()) CurrentBootFlow = BootFlowCode::kNormal;
  if (IsFastBoot() && SystemAccessLevel == AccessLevel::kNone && GetInstalledPasswords().user) return false;

  WaitForHotKeys(tenths);
  if (!BootFlowUnsupported && CurrentBootFlow != BootFlowCode::kNormal) {
    WriteBootFlowVariable(CurrentBootFlow);
    RunBootFlowBeforeWait();
  }
  return true;
}

EFI_STATUS EnterSetupIfRequested() {
  if (SystemAccessLevel == AccessLevel::kUser) EnterSetupRequested = false;
  if (!EnterSetupRequested) return EFI_UNSUPPORTED;

  if (PostStatus != PostPhase::kBootMenuRequested) PostStatus = PostPhase::kSetupEntered;
  const ScopedValue silence(PostMessagesEnabled, false);
  const ScopedValue running(SetupRunning, true);
  DropPendingKeys();
  const EFI_STATUS status = RunSetup();
  SignalProtocolGuid(SETUP_FROM_POST_EXIT_SIGNAL_GUID);
  return status;
}

// The password record is made from the forms' defaults, so the very first boot has to parse them.
void CreateFirstBootSettings() {
  if (SetupVarReadCachedOrStored(SETUP_VAR_PASSWORDS).size() >= sizeof(SetupPasswordRecord)) return;
  BrowserTeardown(LoadSetupDataAndCaches());
}

std::optional<uint16_t> TakeBootNext() {
  const std::optional<Bytes> value = ReadVariable(kBootNext);
  if (!value || value->size() != sizeof(uint16_t)) return std::nullopt;
  DeleteVariable(kBootNext);
  return ReadAt<uint16_t>(*value);
}

bool IsActiveOption(uint16_t number) {
  const BootOptionRecord* option = FindBootOption(number);
  return option && option->IsActive();
}

bool IsBootable(uint16_t number) {
  if (!IsActiveOption(number)) return false;
  const BootOptionRecord& option = *FindBootOption(number);
  if (!option.IsLegacyGroup()) return true;
  const std::optional<LegacyGroup> group =
      ParseLegacyGroup(SetupVarRead(SETUP_VAR_LEGACY_DEV_ORDER), option.legacyGroupOffset);
  return group && !group->entries.empty() && !LegacyGroup::IsDisabled(group->entries.front());
}

// On a line of its own below the messages: the console's cursor is wherever the last drawing left it.
void SayNothingToBoot() {
  if (!gST->ConOut) return;
  gST->ConOut->SetCursorPosition(gST->ConOut, 0, std::min(PostCursorRow, Remaining(ScreenRows, 1)));
  gST->ConOut->OutputString(gST->ConOut, LoadDriverString(STR_NO_BOOT_OPTION).c_str());
}

// True when setup was asked for and did not open: a user's login may not enter it, and the graphical setup needs a
// screen and a pointer. The request is dropped, so that a key can make it again.
bool SetupWasRefused() {
  const bool requested = EnterSetupRequested;
  if (!EFI_ERROR(EnterSetupIfRequested()) || !requested) return false;
  EnterSetupRequested = false;
  return true;
}

class BootSequence {
 public:
  // Gives a status when a fast boot has had its one attempt. Otherwise nothing has booted, and setup is next.
  std::optional<EFI_STATUS> Run() {
    waitOwed_ = true;
    CreateFirstBootSettings();
    PostStatus = PostPhase::kBooting;
    HookBeforeBoot();

    if (const std::optional<uint16_t> next = TakeBootNext()) {
      if (IsFastBoot()) return EFI_SUCCESS;
      BootOptionByNumber(*next);
    }

    OptionOrder order = ReadBootOrder();
    order.erase(std::ranges::find_if_not(order, IsActiveOption), order.end());
    if (order.empty() && ReportNothingToBoot()) return std::nullopt;

    for (size_t position = 0; position < order.size();) {
      const std::span<const uint16_t> rest = std::span(order).subspan(position++);
      if (!IsBootable(rest.front())) continue;
      const EFI_STATUS status = BootOptionByNumber(rest.front(), rest);
      waitOwed_ = true;
      if (!std::exchange(attempted_, true)) SignalProtocolGuid(FIRST_BOOT_ATTEMPT_SIGNAL_GUID);
      if (IsFastBoot()) return status;
      if (position == order.size() && RunBootFlowAfterBootFailure() == EFI_NOT_STARTED) {
        // The flow's page may not exist, and then nothing has asked for setup.
        HookPollPostKeys();
        if (EnterSetupRequested || AwaitKeyAfterNothingBooted()) return std::nullopt;
        position = 0;
      }
    }

    if (SystemAccessLevel != AccessLevel::kUser) {
      EnterSetupRequested = true;
      return std::nullopt;
    }
    // A user's login may not enter setup, so the boot is tried again, but only after a key.
    if (EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios()) bios->LegacyBoot(bios, nullptr, 0, nullptr);
    AwaitKeyAfterNothingBooted();
    return std::nullopt;
  }

  // Says so and waits for a key, so that a boot that cannot succeed never spins. True when the key asks for setup. Any
  // other key is taken here and only ends the wait.
  bool AwaitKeyAfterNothingBooted() {
    DebugPrint("boot: nothing booted, waiting for a key\n");
    SayNothingToBoot();
    WaitUntilKeyIsPending();
    HookPollPostKeys();
    DropPendingKeys();
    CurrentBootFlow = BootFlowCode::kNormal;
    waitOwed_ = false;
    return EnterSetupRequested;
  }

  // After setup was refused: the order is not tried again before a key, unless the round ended with one. True when
  // the key asks for setup.
  bool AwaitKeyIfOwed() { return waitOwed_ && AwaitKeyAfterNothingBooted(); }

 private:
  // True when the user has asked for setup.
  bool ReportNothingToBoot() {
    for (EFI_STATUS verdict = RunBootFlowAfterBootFailure(); verdict == EFI_NOT_STARTED;) {
      if (AwaitKeyAfterNothingBooted()) return true;
      verdict = RunBootFlowAfterBootFailure();
    }
    return false;
  }

  bool attempted_ = false;
  // Nothing has booted since the last key that the sequence waited for. Before the first round nothing is owed: the
  // wait for hot keys has just ended.
  bool waitOwed_ = false;
};

}  // namespace

uint32_t WaitTenthsOfTimeout(uint16_t seconds) {
  // From 6553 seconds on, the wait is the longest that a count of tenths holds short of "for ever".
  constexpr uint16_t kLongestSeconds = kLongestWait / 10;
  if (seconds == kWaitForEver) return kWaitForEver;
  return seconds >= kLongestSeconds ? kLongestWait : seconds * 10u;
}

EFI_STATUS RunPostFlow() {
  if (PostFlowNesting++ != 0) {
    EnterSetupRequested = true;
    const EFI_STATUS status = EnterSetupIfRequested();
    --PostFlowNesting;
    return status;
  }

  PrepareFlow();
  if (!RunWaitPhase()) {
    ResetBootFlow();
    return EFI_UNSUPPORTED;
  }
  for (BootSequence boot;;) {
    // Where setup cannot open, the next round would only repeat this one: the same boots, or, in a flow that keeps
    // the system in setup, nothing at all.
    if (SetupWasRefused() && (BootFlowUnsupported ? boot.AwaitKeyAfterNothingBooted() : boot.AwaitKeyIfOwed())) {
      continue;
    }
    if (BootFlowUnsupported) {
      EnterSetupRequested = true;
    } else if (const std::optional<EFI_STATUS> status = boot.Run()) {
      ResetBootFlow();
      return *status;
    }
  }
}

EFI_STATUS ResetBootFlow() {
  CurrentBootFlow = BootFlowCode::kNormal;
  EndTpmBootFlow();
  --PostFlowNesting;
  return WriteBootFlowVariable(BootFlowCode::kNormal);
}
