#include "post/policies/hook_handlers.h"

#include <array>
#include <cstring>

#include "engine/vars/cache.h"
#include "platform/base/bytes.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/boot_policies.h"
#include "platform/protocols/post_signals.h"
#include "platform/protocols/setup_helper.h"
#include "platform/protocols/setup_signals.h"
#include "platform/uefi/console.h"
#include "post/upcalls.h"

namespace {

constexpr EFI_GUID kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr EFI_GUID kAcpi10TableGuid = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr EFI_GUID kSmbiosTableGuid = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr size_t kRsdpSize = 36;
constexpr size_t kSmbiosEntryPointSize = 31;
constexpr uint32_t kLegacyAlignment = 16;

constexpr size_t kMaxAtaDevices = 256;

// Where the board's "Setup" keeps its copy of the TPM's settings, a byte each.
constexpr size_t kTpmPendingRequestByte = 9;
constexpr std::array<size_t, 7> kTpmHierarchyBytes = {16, 10, 11, 12, 14, 15, 19};
constexpr size_t kTpmDeviceEnabledByte = 17;
constexpr size_t kTpmAbsentByte = offsetof(SetupVariable, tpmAbsent);
constexpr size_t kTpmInterfaceTypeByte = 20;
constexpr size_t kTpmPhysicalPresenceByte = 25;
// The first banks of "PCRBitmap", from this byte on.
constexpr size_t kTpmPcrBankBytes = 28;
constexpr size_t kTpmPcrBankCount = 5;
using PcrBitmap = std::array<uint8_t, 20>;
// What a read gives where no device answers.
constexpr uint8_t kNoDeviceThere = 0xFF;

// The CSM policies that the automatic choice gives the boot filter, network, storage, video and other devices.
struct CsmPolicies {
  uint8_t bootFilter;
  uint8_t network;
  uint8_t storage;
  uint8_t video;
  uint8_t other;
};
constexpr CsmPolicies kAutomaticCsmPolicies = {.bootFilter = 0, .network = 5, .storage = 5, .video = 2, .other = 5};

// What lives from one hook to the next.
struct PolicyState {
  uint8_t csmChoiceAtEntry = kCsmEnabled;
  bool forceCsmPresent = false;
  Event csmBeforeSave;

  const void* rsdp = nullptr;
  void* rsdpCopy = nullptr;

  bool consoleInSignalled = false;
  Event consoleInWait;
};

PolicyState State;

// The copy of a variable that setup is editing, so that a change is saved with the user's.
std::span<uint8_t> FindCachedVariable(BrixSetupHelperProtocol& helper, const VariableId& id) {
  void* data = nullptr;
  uint64_t size = 0;
  if (EFI_ERROR(helper.FindCachedVariable(id.name, &id.guid, &data, &size)) || !data) return {};
  return {static_cast<uint8_t*>(data), static_cast<size_t>(size)};
}

void ApplyCsmPolicyBeforeSave(EFI_EVENT, void*) {
  State.csmBeforeSave.Close();
  auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  if (!helper) return;
  const std::span<uint8_t> cached = FindCachedVariable(*helper, SetupVariable::kId);
  const std::span<uint8_t> secureBoot = FindCachedVariable(*helper, kSecureBootSetupId);
  if (cached.size() < sizeof(SetupVariable) || secureBoot.empty()) return;

  SetupVariable setup;
  std::memcpy(&setup, cached.data(), sizeof setup);
  if (setup.csmSetting != 0) {
    setup.csmChoice = setup.csmSetting;
  } else {
    setup.csmChoice = secureBoot[0] == 1 ? kCsmForSecureBoot : kCsmEnabled;
    setup.csmBootFilter = kAutomaticCsmPolicies.bootFilter;
    setup.csmNetworkPolicy = kAutomaticCsmPolicies.network;
    setup.csmStoragePolicy = kAutomaticCsmPolicies.storage;
    setup.csmVideoPolicy = kAutomaticCsmPolicies.video;
    setup.csmOtherPolicy = kAutomaticCsmPolicies.other;
    if (State.forceCsmPresent) setup.csmChoice = kCsmEnabled;
  }
  std::memcpy(cached.data(), &setup, sizeof setup);

  if (State.csmChoiceAtEntry == kCsmForSecureBoot && setup.csmChoice == kCsmEnabled) {
    gRT->SetVariable(kDefaultBootOrderId.name, &kDefaultBootOrderId.guid, 0, 0, nullptr);
    gRT->SetVariable(kDefaultLegacyDevOrderId.name, &kDefaultLegacyDevOrderId.guid, 0, 0, nullptr);
  }
}

void WaitForConsoleIn(EFI_EVENT, void*) {
  if (State.consoleInSignalled) return;
  if (gST->ConIn) {
    SignalEventGroup(CONSOLE_IN_READY_EVENT_GROUP);
    State.consoleInSignalled = true;
    State.consoleInWait.Close();
    return;
  }
  // One registration is enough: it stays until a console for input has come.
  if (!State.consoleInWait) {
    State.consoleInWait.NotifyOnProtocol(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, WaitForConsoleIn);
  }
}

}  // namespace

EFI_STATUS RunBoardPostPoll() {
  auto* policy = LocateProtocol<PostPollPolicyProtocol>();
  if (!policy) return EFI_NOT_FOUND;
  return policy->Poll(policy, 0);
}

EFI_STATUS PrepareCsmPolicy() {
  gRT->SetVariable(kVgaNotFoundFlagId.name, &kVgaNotFoundFlagId.guid, EFI_VARIABLE_NON_VOLATILE, 0, nullptr);
  const std::optional<SetupVariable> setup = ReadVariableAs<SetupVariable>(SetupVariable::kId);
  State.csmChoiceAtEntry = setup ? setup->csmChoice : kCsmEnabled;
  State.forceCsmPresent = ReadVariableAs<uint8_t>(kForceCsmEnableId).has_value();
  return State.csmBeforeSave.NotifyOnProtocol(BEFORE_SAVE_SIGNAL_GUID, ApplyCsmPolicyBeforeSave);
}

EFI_STATUS CopyTablesToLegacyRegion() {
  const void* rsdp = FindConfigurationTable(kAcpi20TableGuid);
  if (!rsdp) rsdp = FindConfigurationTable(kAcpi10TableGuid);
  if (!rsdp) return EFI_NOT_FOUND;
  State.rsdp = rsdp;

  auto* region = LocateProtocol<LegacyRegionCopyProtocol>();
  if (!region) return EFI_NOT_FOUND;
  if (ReadVariableAs<uint8_t>(kExitFlagId)) return EFI_SUCCESS;

  void* rsdpCopy = nullptr;
  region->Copy(rsdp, kLegacyAlignment, kRsdpSize, &rsdpCopy);
  if (rsdpCopy) State.rsdpCopy = rsdpCopy;
  // Tells the legacy BIOS that the tables were placed for it.
  static constexpr uint8_t kTablesSignature[] = {'I', 'F', 'E', '$', 0};
  EFI_STATUS status = region->Copy(kTablesSignature, kLegacyAlignment, sizeof kTablesSignature, nullptr);
  if (const void* smbios = FindConfigurationTable(kSmbiosTableGuid)) {
    status = region->Copy(smbios, kLegacyAlignment, kSmbiosEntryPointSize, nullptr);
  }
  return status;
}

EFI_STATUS ClearLegacyRsdpCopy() {
  if (!State.rsdp || !State.rsdpCopy) return EFI_NOT_READY;
  const std::optional<SetupVariable> setup = ReadVariableAs<SetupVariable>(SetupVariable::kId);
  if (!setup || setup->csmChoice != kCsmEnabled) return EFI_SUCCESS;
  ToggleFixedMtrrDramAccess(true);
  gBS->SetMem(State.rsdpCopy, kRsdpSize, 0);
  ToggleFixedMtrrDramAccess(false);
  return EFI_SUCCESS;
}

void SignalConsoleInReady() {
  if (gST->ConIn) {
    SignalEventGroup(CONSOLE_IN_READY_EVENT_GROUP);
  } else {
    WaitForConsoleIn(nullptr, nullptr);
  }
}

EFI_STATUS IncrementSetupUpdateCount() {
  const uint32_t count = ReadVariableAs<uint32_t>(kSetUpdateCountId).value_or(0);
  return WriteVariableAs(kSetUpdateCountId, kNonVolatileRuntime, static_cast<uint32_t>(count + 1));
}

EFI_STATUS NotifyBootPolicyBeforeBoot() {
  auto* policy = LocateProtocol<BootEventPolicyProtocol>();
  return policy ? policy->BeforeBoot() : EFI_NOT_FOUND;
}

EFI_STATUS NotifyBootPolicyAfterBoot() {
  auto* policy = LocateProtocol<BootEventPolicyProtocol>();
  return policy ? policy->AfterBoot() : EFI_NOT_FOUND;
}

EFI_STATUS ApplyTpmPolicyAfterDefaults() {
  auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  if (!helper) return EFI_NOT_FOUND;
  const std::span<uint8_t> cached = FindCachedVariable(*helper, SetupVariable::kId);
  if (cached.size() < sizeof(SetupVariable)) return EFI_NOT_FOUND;
  const bool tpmEnabled = ReadAt<SetupVariable>(cached)->tpmEnabled != 0;

  const std::optional<PcrBitmap> pcrBitmap = ReadVariableAs<PcrBitmap>(kPcrBitmapId);
  const uint8_t tpmAbsent = tpmEnabled && MmioRead8(kTpmRegisterBase) == kNoDeviceThere;

  const auto* tpm = LocateProtocol<TpmSettingsProtocol>();
  if (!tpm) return EFI_NOT_FOUND;
  const auto write = [](size_t offset, uint8_t value) {
    return SetupVarCacheWrite(SETUP_VAR_SETUP, offset, ViewBytes(&value, 1));
  };
  EFI_STATUS status = write(kTpmInterfaceTypeByte, tpm->interfaceType);
  status = write(kTpmDeviceEnabledByte, tpm->deviceEnabled);
  status = write(kTpmPendingRequestByte, tpm->pendingRequest);
  for (size_t index = 0; index < kTpmHierarchyBytes.size(); ++index) {
    status = write(kTpmHierarchyBytes[index], tpm->hierarchies[index]);
  }
  status = write(kTpmAbsentByte, tpmAbsent);
  status = write(kTpmPhysicalPresenceByte, tpm->physicalPresence);
  if (pcrBitmap) {
    // The masked bits themselves, not 0 or 1.
    for (size_t bit = 0; bit < kTpmPcrBankCount; ++bit) {
      status = write(kTpmPcrBankBytes + bit, (*pcrBitmap)[0] & (1u << bit));
    }
  }
  return status;
}

EFI_STATUS DisableDriveSettingsPreservation() {
  constexpr uint8_t kDisableFeature = 0x90;
  constexpr uint16_t kSoftwareSettingsPreservation = 6;
  constexpr uint8_t kSetFeatures = 0xEF;

  for (EFI_HANDLE handle : LocateHandles<AtaDeviceListProtocol>()) {
    auto* list = HandleProtocol<AtaDeviceListProtocol>(handle);
    if (!list) continue;
    void* link = list->devices;
    // The list is another driver's; a loop in it must not hang the reset.
    for (size_t walked = 0; link && walked < kMaxAtaDevices; ++walked) {
      auto* device = reinterpret_cast<AtaDeviceRecord*>(static_cast<uint8_t*>(link) - offsetof(AtaDeviceRecord, next));
      const bool unlockedWithSecurity =
          (device->securityStatus & kAtaSecurityEnabled) && !(device->securityStatus & kAtaSecurityLocked);
      if (device->portMultiplierPort != kAtaPortUntouched &&
          (device->capabilities & kAtaCapabilitySettingsPreservation) && unlockedWithSecurity) {
        AtaCommandBlock command{};
        command.features = kDisableFeature;
        command.count = kSoftwareSettingsPreservation;
        command.command = kSetFeatures;
        list->SendCommand(device, &command);
      }
      link = device->next;
    }
  }
  return EFI_SUCCESS;
}
