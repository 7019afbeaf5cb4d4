#include "engine/vars/save.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/message_box.h"
#include "engine/browser/notices.h"
#include "engine/browser/questions.h"
#include "engine/browser/text_setup.h"
#include "engine/hooks/hooks.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/vars/defaults.h"
#include "generated/strings.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/protocols/setup_signals.h"

namespace {

constexpr uint16_t kNoStorageOffset = 0xFFFF;

// Loading defaults leaves the language, the user's snapshot, drive security and setup's own scratch values alone.
constexpr uint32_t kNeverDefaulted[] = {
    SETUP_VAR_LANGUAGE,
    SETUP_VAR_USER_DEFAULTS,
    SETUP_VAR_HDD_SECURITY,
    SETUP_VAR_DELETE_BOOT_OPTION,
    SETUP_VAR_ADD_BOOT_OPTION,
    SETUP_VAR_LEGACY_GROUP_COUNT,
    SETUP_VAR_LEGACY_DEVICE_COUNT,
    SETUP_VAR_ADD_DRIVER_OPTION,
    SETUP_VAR_DELETE_DRIVER_OPTION,
    SETUP_VAR_ADDED_PAGE_COUNT,
};

void RefreshTextSetup() {
  if (!RunningTextSetup) return;
  RunningTextSetup->RequestRedraw();
  RunningTextSetup->AbandonEdit();
}

void CopyDefault(const ControlRecord& control, const VariableCache& defaults) {
  const uint32_t index = control.variable;
  if (index >= defaults.size() || index >= CurrentValueCache.size() || std::ranges::count(kNeverDefaulted, index))
    return;
  // The defaults hold the passwords as they were when setup was entered.
  if (control.kind == CONTROL_KIND_PASSWORD && IsBrowserEncodedPassword(control)) return;

  const size_t offset = IfrGetStorageOffset(control);
  const size_t width =
      control.kind == CONTROL_KIND_ORDERED_LIST ? control.standardDefault.size() : IfrGetStorageWidth(control.opcode);
  if (width == 0 || offset == kNoStorageOffset || !RangeFits(offset, width, defaults[index].size())) return;

  if (!IsOrderVariable(index)) {
    WriteCacheRange(CurrentValueCache, index, offset, ByteView(defaults[index]).subspan(offset, width));
    return;
  }
  Bytes order = defaults[index];
  if (index == SETUP_VAR_LEGACY_DEV_ORDER) upcall::SortLegacyOrderByBootOrder(order);
  ReplaceCacheEntry(CurrentValueCache, index, order);
}

void ApplyControlDefault(const ControlRecord& control, const VariableCache& defaults) {
  if (control.IsInteractive() && InvokeControlCallback(control, CALLBACK_REQUEST_DEFAULT_STANDARD) != EFI_UNSUPPORTED) {
    return;
  }
  if (!control.Has(CONTROL_FLAG_EXPRESSION_DEFAULT)) CopyDefault(control, defaults);
}

// Every variable is written, changed or not, and some are read-only or belong to drivers that store everything from
// their callbacks. A refusal matters only when it loses something.
bool LosesAChange(uint32_t index, EFI_STATUS status) {
  if (!EFI_ERROR(status)) return false;
  const Bytes stored = SetupVarRead(index);
  if (!UsesVariableServices(index) && (stored.empty() || status == EFI_UNSUPPORTED || status == EFI_NOT_FOUND)) {
    return false;
  }
  return stored != CurrentValueCache[index];
}

bool SaveVariable(uint32_t index) {
  if (IsOrderVariable(index)) {
    // Saving the legacy device order lays it out again as it is stored, which the cache then holds.
    const Bytes cached = CurrentValueCache[index];
    Bytes order = cached;
    const EFI_STATUS status = upcall::SaveOrder(index, order);
    if (order != cached) ReplaceCacheEntry(CurrentValueCache, index, order);
    return !EFI_ERROR(status);
  }
  // A copy, because the owning driver may change the cache while it takes the value.
  Bytes value = CurrentValueCache[index];
  const bool lost = !value.empty() && LosesAChange(index, SetupVarWrite(index, value));
  Wipe(value);
  return !lost;
}

// Once a program has been started in this power-on, the password record takes no write until a restart, and with it
// the settings that it holds beside the passwords, such as the boot logo's. A change to them is put back to what is
// stored, so that it neither shows as kept nor fails every later save; the prompts of what was put back are returned.
std::vector<std::u16string> PutBackLockedRecord() {
  if (SETUP_VAR_PASSWORDS >= CurrentValueCache.size() || !upcall::IsPasswordRecordLocked()) return {};
  const Bytes stored = SetupVarRead(SETUP_VAR_PASSWORDS);
  const ByteView cached = CurrentValueCache[SETUP_VAR_PASSWORDS];
  if (stored.size() != cached.size() || std::ranges::equal(stored, cached)) return {};
  std::vector<std::u16string> prompts;
  for (const ControlRecord* control : LiveControls()) {
    if (control->variable != SETUP_VAR_PASSWORDS || !IfrIsQuestion(control->opcode)) continue;
    const size_t offset = IfrGetStorageOffset(*control);
    const size_t width = IfrGetStorageWidth(control->opcode);
    if (width == 0 || !RangeFits(offset, width, stored.size())) continue;
    if (std::ranges::equal(ByteView(stored).subspan(offset, width), cached.subspan(offset, width))) continue;
    std::u16string prompt = LoadHiiString(control->handle, IfrGetPromptToken(control->opcode));
    if (!std::ranges::count(prompts, prompt)) prompts.push_back(std::move(prompt));
  }
  // A change that no question shows cannot be named: it fails as any refused write does.
  if (prompts.empty()) return {};
  ReplaceCacheEntry(CurrentValueCache, SETUP_VAR_PASSWORDS, stored);
  DebugPrint("setup: the password record is locked until a restart; its changes were put back\n");
  return prompts;
}

void ShowPutBackSettings(const std::vector<std::u16string>& prompts) {
  std::u16string message = LoadDriverString(STR_SETTINGS_NEED_RESTART);
  for (const std::u16string& prompt : prompts) message += u"\n" + prompt;
  ShowEngineMessage(LoadDriverString(STR_WARNING), message);
}

bool WriteAllVariables() {
  SignalProtocolGuid(BEFORE_SAVE_SIGNAL_GUID);
  const std::vector<std::u16string> putBack = PutBackLockedRecord();
  if (const auto changeFlag = FindChangeFlagVariable(); changeFlag && ResetRequired) {
    SetupVarCacheWriteNumber(*changeFlag, 0, sizeof(uint16_t), 1);
  }
  bool complete = true;
  for (uint32_t index = 0; index < CurrentValueCache.size(); ++index) {
    if (SaveVariable(index)) continue;
    DebugPrint("Setup variable %s could not be saved\n", SetupVariableList[index].name);
    complete = false;
  }
  DebugPrint("setup: values saved%s\n", complete ? "" : ", some of them not");
  KeptLanguage = SetupVarRead(SETUP_VAR_LANGUAGE);
  // What the board stores after a save, its count of saves for one, is part of it and is not lost in silence either.
  if (const EFI_STATUS status = HookAfterSave(); EFI_ERROR(status)) {
    DebugPrint("setup: what follows the save could not be stored: %r\n", status);
    complete = false;
  }
  SignalProtocolGuid(AFTER_SAVE_SIGNAL_GUID);
  if (!putBack.empty()) {
    ShowPutBackSettings(putBack);
    RefreshTextSetup();
  }
  if (!complete) ShowSaveFailure();
  return complete;
}

}  // namespace

bool LoadPreviousValues(bool ask) {
  if (ask && !upcall::Confirm(MessageBoxDescriptorTable[MSGBOX_LOAD_PREVIOUS_VALUES])) return false;
  SetupVarSnapshotFree();
  SetupVarCacheLoad();
  // A new language went to storage as soon as it was chosen.
  SetupVarWrite(SETUP_VAR_LANGUAGE, KeptLanguage);
  HookAfterDiscard();
  upcall::PublishLegacyGroupSize();
  if (!StickyResetRequired) ResetRequired = false;
  RunAllControlCallbacks(CALLBACK_REQUEST_RETRIEVE);
  RefreshTextSetup();
  SignalProtocolGuid(VALUES_DISCARDED_SIGNAL_GUID);
  return true;
}

void ApplyDefaultValues(const VariableCache& defaults, const MessageBoxDescriptor* confirmation) {
  if (confirmation && !upcall::Confirm(*confirmation)) return;
  {
    const ScopedValue callbacks(DriverCallbackActive, true);
    for (const ControlRecord* control : LiveControls()) {
      if (IfrIsQuestion(control->opcode)) ApplyControlDefault(*control, defaults);
    }
    SignalProtocolGuid(DEFAULTS_LOADED_SIGNAL_GUID);
  }
  upcall::PublishLegacyGroupSize();
  ResetRequired = true;
  HookAfterLoadDefaults();
  RefreshTextSetup();
}

bool SaveAllChanges(const MessageBoxDescriptor* confirmation) {
  if (confirmation && !upcall::Confirm(*confirmation)) return false;
  if (ShowNoSubmitMessage()) return false;
  const PageRecord* shown = RunningTextSetup ? GetPageInfo(RunningTextSetup->ShownPage()) : nullptr;
  if (shown && ShowInconsistentMessage(*shown)) return false;
  return WriteAllVariables();
}

bool SaveAllChangesNoConfirm() { return !ShowNoSubmitMessage() && WriteAllVariables(); }

bool SaveAndReset() {
  if (!SaveAllChanges(&MessageBoxDescriptorTable[MSGBOX_SAVE_AND_RESET])) return false;
  StickyResetRequired = true;
  ResetRequired = true;
  return true;
}

bool ExitWithoutSaving() {
  if (!upcall::Confirm(MessageBoxDescriptorTable[MSGBOX_EXIT_WITHOUT_SAVING])) return false;
  LoadPreviousValues(false);
  StickyResetRequired = false;
  return true;
}
