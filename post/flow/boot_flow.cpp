#include "post/flow/boot_flow.h"

#include "engine/browser/message_box.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_protocols.h"
#include "gfx/codecs/bmp.h"
#include "platform/base/hob.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/post_signals.h"
#include "platform/uefi/storage.h"
#include "post/boot/launch.h"
#include "post/flow/hot_keys.h"
#include "post/flow/post_flow.h"
#include "post/screens/graphics.h"
#include "post/security/passwords.h"
#include "textui/popups/post_popups.h"

namespace {

constexpr VariableId kBootFlow{kBootFlowName, kBootFlowGuid};
constexpr EFI_GUID kBuiltInShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;

// What the image returned when it exited is its own affair, and no verdict on the flow: EFI_UNSUPPORTED from a loader
// would keep the system in setup until a reset, EFI_NOT_STARTED would skip the wait.
EFI_STATUS BootHotKeyOption(const BootFlowEntry&) {
  if (!HotKeyBootOption) return EFI_NOT_FOUND;
  BootOptionByNumber(*HotKeyBootOption);
  return EFI_SUCCESS;
}

EFI_STATUS SetBootFlowSeven(const BootFlowEntry&) {
  CurrentBootFlow = BootFlowCode::kFastBoot;
  return EFI_SUCCESS;
}

EFI_STATUS StartBootMenuFlow(const BootFlowEntry&) {
  const InstalledPasswords installed = GetInstalledPasswords();
  if (installed.user && (!installed.administrator || SystemAccessLevel == AccessLevel::kUser)) return EFI_SUCCESS;
  PostStatus = PostPhase::kBootMenuRequested;
  EnterSetupRequested = true;
  return EFI_SUCCESS;
}

EFI_STATUS ShowBootFlowBitmap(const BootFlowEntry&) {
  auto* provider = LocateProtocol<BootFlowBitmapProtocol>();
  if (!provider) return EFI_NOT_FOUND;
  int64_t x = 0;
  int64_t y = 0;
  const uint8_t* file = nullptr;
  RETURN_IF_ERROR(provider->GetBitmap(&x, &y, &file));
  if (file && file[0] == 'B' && file[1] == 'M') {
    const size_t size = LoadUnsigned({file + 2, sizeof(uint32_t)});
    if (const std::optional picture = gfx::ConvertBmpToBlt({file, size}))
      DrawBltImage(*picture, Placement::kCustom, x, y);
  }
  return provider->Proceed();
}

// The classes of the form sets whose pages some flows open: the board's own, and those of three other drivers.
constexpr uint16_t kMainClass = 1;
constexpr uint16_t kStayInSetupClass = 0xF00C;
constexpr uint16_t kErrorPageClass = 0x40;
constexpr uint16_t kNoticePageClass = 0x79;
// Those other drivers' pages open at their first form.
constexpr uint16_t kFirstForm = 1;

constexpr BootFlowEntry kBuiltInFlows[] = {
    {.code = BootFlowCode::kNormal},
    {.code = BootFlowCode::kUpdate, .formSetClass = kMainClass, .formId = kStartFormId, .openSetupPage = true},
    {.code = BootFlowCode::kUpdateAgain, .formSetClass = kMainClass, .formId = kStartFormId, .openSetupPage = true},
    {.code = BootFlowCode::kStayInSetup,
     .formSetClass = kStayInSetupClass,
     .formId = kFirstForm,
     .openSetupPage = true,
     .returnCallbackStatus = false,
     .tryFallbackBoot = true},
    {.code = BootFlowCode::kErrorPage,
     .formSetClass = kErrorPageClass,
     .formId = kFirstForm,
     .openSetupPage = true,
     .tryFallbackBoot = true},
    {.code = BootFlowCode::kNoticePage,
     .formSetClass = kNoticePageClass,
     .formId = kFirstForm,
     .openSetupPage = true,
     .tryFallbackBoot = true},
    {.code = BootFlowCode::kFirmwareUi,
     .formSetClass = kMainClass,
     .formId = kStartFormId,
     .openSetupPage = true,
     .tryFallbackBoot = true},
    {.code = BootFlowCode::kBitmap, .callback = ShowBootFlowBitmap},
    {.code = BootFlowCode::kHotKey, .callback = BootHotKeyOption},
    {.code = BootFlowCode::kBootMenu, .callback = StartBootMenuFlow},
    {.code = BootFlowCode::kBoardDefined},
    {.code = BootFlowCode::kNoWait, .notStartedAfterFailure = true, .noWait = true},
    {.code = BootFlowCode::kFastBoot, .tryFallbackBoot = true, .noWait = true, .callback = SetBootFlowSeven},
};

BootFlowCode ReadTpmBootFlow() {
  return ReadFirmwareRequest<BootFlowCode>({kTpmBootFlowName, kTpmBootFlowGuid}).value_or(BootFlowCode::kNormal);
}

// "TPMBootFlow" belongs to another driver, so ending a flow cannot clear it. The flow that it held when a flow ended
// is not taken again in this power-on, or a fast boot that failed would be tried for ever.
BootFlowCode EndedTpmBootFlow = BootFlowCode::kNormal;

// The flow that could not be stored, while a variable of the name that is not ours stands in the way.
std::optional<BootFlowCode> UnstoredBootFlow;

const BootFlowEntry* FindEffectiveFlow() {
  BootFlowCode code = ReadTpmBootFlow();
  if (code == EndedTpmBootFlow) code = BootFlowCode::kNormal;
  if (code == BootFlowCode::kNormal) code = ReadBootFlowVariable();
  const auto entry = std::ranges::find(BootFlowTable, code, &BootFlowEntry::code);
  return entry == BootFlowTable.end() ? nullptr : &*entry;
}

std::optional<uint32_t> FindFlowPage(const BootFlowEntry& entry) {
  const auto page = std::ranges::find_if(PageList, [&](const PageRecord& page) {
    if (page.formId != entry.formId || page.formSet >= FormSetIdentityList.size()) return false;
    const FormSetIdentity& formSet = FormSetIdentityList[page.formSet];
    return formSet.formSetClass == entry.formSetClass && formSet.subclass == entry.formSetSubclass;
  });
  if (page == PageList.end()) return std::nullopt;
  return static_cast<uint32_t>(page - PageList.begin());
}

void ShowBootFlowMessage(const BootFlowEntry& entry) {
  if (!gST->ConOut) return;
  SwitchConsoleToText();
  gST->ConOut->Reset(gST->ConOut, false);
  SetTextLayout(QueryConsoleLayout().value_or(kFallbackLayout));
  ClearScreen();
  ShowTimedMessageBox({.handle = kOwnPackageList, .message = entry.message}, entry.messageSeconds);
}

struct FormName {
  EFI_GUID formSet;
  uint16_t formId;

  bool operator==(const FormName&) const = default;
};

constexpr FormName SECURE_BOOT_TOP_LEVEL_FORMS[] = {
    {kSetupFormSetGuid, kMyShelfFormId},  {kSetupFormSetGuid, kStartFormId},   {kSetupFormSetGuid, kTuningFormId},
    {kSetupFormSetGuid, kAdvancedFormId}, {kSetupFormSetGuid, kMonitorFormId}, {kSetupFormSetGuid, kBootFormId},
    {kSetupFormSetGuid, kToolFormId},     {kSetupFormSetGuid, kExitFormId},
};
// A form that the reference board does not have, and a whole form set of another driver.
constexpr uint16_t kOtherAddedFormId = 10019;
constexpr FormName SECURE_BOOT_ADDED_FORMS[] = {{kSetupFormSetGuid, kRootFormId},
                                                {kSetupFormSetGuid, kOtherAddedFormId},
                                                {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid, 0}};

}  // namespace

std::span<const BootFlowEntry> BootFlowTable = kBuiltInFlows;

BootFlowCode ReadBootFlowVariable() {
  if (UnstoredBootFlow) return *UnstoredBootFlow;
  return ReadFirmwareRequest<BootFlowCode>(kBootFlow).value_or(BootFlowCode::kNormal);
}

bool IsUpdateRequested() { return ReadFirmwareRequest<uint8_t>({kEnterLumoUpdateName, kEnterLumoUpdateGuid}) == 1; }

EFI_STATUS WriteBootFlowVariable(BootFlowCode flow) {
  const EFI_STATUS status = WriteVariableAs(kBootFlow, kVolatileBootOnly, flow);
  UnstoredBootFlow = EFI_ERROR(status) ? std::optional(flow) : std::nullopt;
  return status;
}

void EndTpmBootFlow() { EndedTpmBootFlow = ReadTpmBootFlow(); }

EFI_STATUS RunBootFlowBeforeWait() {
  const BootFlowEntry* entry = FindEffectiveFlow();
  if (!entry) return EFI_SUCCESS;
  const EFI_STATUS status = entry->callback ? entry->callback(*entry) : EFI_SUCCESS;
  if (entry->message) ShowBootFlowMessage(*entry);
  if (entry->openSetupPage && entry->formSetClass) SelectBootFlowPage(*entry);
  if (entry->noWait) {
    EnterSetupRequested = false;
    return EFI_NOT_STARTED;
  }
  return entry->returnCallbackStatus ? status : EFI_UNSUPPORTED;
}

EFI_STATUS RunBootFlowAfterBootFailure() {
  const BootFlowEntry* entry = FindEffectiveFlow();
  if (!entry) return EFI_SUCCESS;
  if (entry->formSetClass) {
    SelectBootFlowPage(*entry);
    return EFI_NOT_STARTED;
  }
  if (entry->tryFallbackBoot) {
    BootFilePathOnAnyFileSystem(EFI_REMOVABLE_MEDIA_FILE_NAME);
    SignalProtocolGuid(BOOT_FALLBACK_SIGNAL_GUID);
    BootFirmwareVolumeFile(kBuiltInShellFile);
  }
  return entry->notStartedAfterFailure ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}

void SelectBootFlowPage(const BootFlowEntry& entry) {
  const std::optional<uint32_t> page = FindFlowPage(entry);
  if (!page) return;
  BootFlowStartPage = *page;
  EnterSetupRequested = true;
}

std::optional<uint32_t> FindBootFlowPage() {
  const BootFlowEntry* entry = FindEffectiveFlow();
  if (!entry || !entry->openSetupPage || !entry->formSetClass) return std::nullopt;
  return FindFlowPage(*entry);
}

EFI_STATUS ApplyOsIndications() {
  constexpr VariableId kSupported{u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE};
  constexpr VariableId kRequested{u"OsIndications", EFI_GLOBAL_VARIABLE};
  // The platform's boot manager may have published and locked its own list already. When that offers the firmware's
  // screens, the operating system was right to ask for them, and the request is ours to take.
  const EFI_STATUS published = WriteVariableAs(kSupported, kVolatileRuntime, EFI_OS_INDICATIONS_BOOT_TO_FW_UI);
  if (EFI_ERROR(published) && !(ReadVariableAs<uint64_t>(kSupported).value_or(0) & EFI_OS_INDICATIONS_BOOT_TO_FW_UI)) {
    return published;
  }

  uint32_t attributes = 0;
  std::optional<Bytes> requested = ReadVariable(kRequested, &attributes);
  if (!requested) return WriteVariableAs(kRequested, kNonVolatileRuntime, uint64_t{0});
  if (!(LoadUnsigned(*requested) & EFI_OS_INDICATIONS_BOOT_TO_FW_UI)) return EFI_SUCCESS;
  WriteBootFlowVariable(BootFlowCode::kFirmwareUi);
  requested->front() &= static_cast<uint8_t>(~EFI_OS_INDICATIONS_BOOT_TO_FW_UI);
  return WriteVariable(kRequested, attributes, *requested);
}

void PrepareSetupEntryPages() {
  for (PageRecord& page : PageList) {
    const FormName name{page.FormSetGuid(), page.formId};
    if (std::ranges::count(SECURE_BOOT_TOP_LEVEL_FORMS, name)) page.parent = kRootPage;
    if (std::ranges::count(SECURE_BOOT_ADDED_FORMS, name)) {
      page.flags = (page.flags | PAGE_FLAG_ADDED) & ~PAGE_FLAG_FIXED_PARENT;
    }
  }
}

void ResetOnFlashUpdateBootMode() {
  if (GetBootMode() == BOOT_ON_FLASH_UPDATE) gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}
