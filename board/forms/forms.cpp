// Publishes the board's form set, which is compiled from resources/forms, and answers setup's calls about it.

#include "board/edited.h"
#include "board/entries.h"
#include "board/forms/stores.h"
#include "board/forms/texts.h"
#include "board/forms/user_profile.h"
#include "generated/board_forms.h"
#include "platform/base/device_path.h"
#include "platform/base/event.h"
#include "platform/base/firmware_file.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/setup_signals.h"

namespace board {
namespace {

// The driver and the description of the forms each say where these lie.
static_assert(sizeof(forms::Setup) == sizeof(SetupVariable) && sizeof(forms::Sylfa) == sizeof(FanVariable));
static_assert(offsetof(forms::Setup, simpleMode) == offsetof(SetupVariable, simpleMode));
static_assert(offsetof(forms::Setup, csmNetworkPolicy) == offsetof(SetupVariable, csmNetworkPolicy));
static_assert(offsetof(forms::Overclocking, powerSaving) == offsetof(OverclockingVariable, powerSaving));

constexpr EFI_GUID kFormsFile = "D4196B3E-7C52-4A80-B9E6-35F0A8C7D21B"_guid;
constexpr uint32_t kHighestProcessorClock = 5000;

EFI_HII_HANDLE formsHandle = nullptr;

void LimitRatio(uint8_t& ratio) {
  const auto* tuning = Edited<forms::Overclocking>();
  if (!tuning || tuning->baseClock == 0) return;
  ratio = static_cast<uint8_t>(std::min<uint32_t>(ratio, kHighestProcessorClock / tuning->baseClock));
}

// The lighting controller wants its state twice.
void MirrorLighting(uint8_t on) {
  if (auto* lighting = Edited<forms::SetupLedData>()) lighting->lightingCopy = on;
}

EFI_STATUS Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t,
                    EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST*) {
  if (action != EFI_BROWSER_ACTION_CHANGING && action != EFI_BROWSER_ACTION_RETRIEVE) return EFI_UNSUPPORTED;
  if (ShowReading(formsHandle, question)) return EFI_SUCCESS;
  if (action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
  switch (question) {
    case forms::kQuestionRatio: LimitRatio(value->u8); return EFI_SUCCESS;
    case forms::kQuestionLighting: MirrorLighting(value->u8); return EFI_SUCCESS;
    case forms::kQuestionUserProfile: LaunchProfileTool(); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

// Left until then, because most starts never enter setup.
void OnSetupEntry(EFI_EVENT, void*) {
  ShowBoardFacts(formsHandle);
  PublishHealthDriverCount();
}

}  // namespace

EFI_STATUS FormsEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const std::optional<Bytes> packages = ReadFirmwareSection(kFormsFile, EFI_SECTION_RAW);
  if (!database || !packages) return EFI_NOT_FOUND;
  RETURN_IF_ERROR(PrepareStores());

  // Configuration strings find their driver by its device path.
  static const Bytes path = AddDevicePathNode({}, MakeNode(VENDOR_DEVICE_PATH{{}, kFormsFile}));
  static constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL kAccess{ExtractConfig, RouteConfig, Callback};
  EFI_HANDLE handle = nullptr;
  RETURN_IF_ERROR(InstallProtocol(handle, AsDevicePath(path)));
  RETURN_IF_ERROR(InstallProtocol(handle, &kAccess));
  RETURN_IF_ERROR(database->NewPackageList(
      database, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(packages->data()), handle, &formsHandle));

  static Event setupEntry;
  return setupEntry.NotifyOnProtocol(SETUP_ENTRY_SIGNAL_GUID, OnSetupEntry);
}

}  // namespace board
