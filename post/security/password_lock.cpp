#include "post/security/password_lock.h"

#include <cstring>
#include <string_view>

#include "engine/vars/cache.h"
#include "platform/base/bytes.h"
#include "platform/base/debug.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/uefi/variable_policy.h"
#include "post/security/passwords.h"

namespace {

constexpr VariableId kPasswordRecord{SetupPasswordRecord::kName, SetupPasswordRecord::kGuid};

using SetVariableService = decltype(EFI_RUNTIME_SERVICES::SetVariable);
SetVariableService unguardedSetVariable = nullptr;

// Whatever it holds, and also when it is missing: creating it would replace the passwords as well.
EFI_STATUS RegisterLockRule(const EDKII_VARIABLE_POLICY_PROTOCOL& policy, const VariableId& id) {
  const std::u16string_view name = id.name;
  const VARIABLE_POLICY_ENTRY header{
      .Version = VARIABLE_POLICY_ENTRY::kRevision,
      .Size = static_cast<uint16_t>(sizeof(VARIABLE_POLICY_ENTRY) + (name.size() + 1) * sizeof(char16_t)),
      .OffsetToName = sizeof(VARIABLE_POLICY_ENTRY),
      .Namespace = id.guid,
      .MaxSize = VARIABLE_POLICY_ENTRY::kNoMaximumSize,
      .LockPolicyType = VARIABLE_POLICY_ENTRY::kLockNow,
  };
  Bytes rule(header.Size);
  std::memcpy(rule.data(), &header, sizeof header);
  std::memcpy(rule.data() + sizeof header, name.data(), name.size() * sizeof(char16_t));
  return policy.RegisterVariablePolicy(reinterpret_cast<const VARIABLE_POLICY_ENTRY*>(rule.data()));
}

EFI_STATUS LockByFirmwarePolicy() {
  const auto* policy = LocateProtocol<EDKII_VARIABLE_POLICY_PROTOCOL>();
  if (!policy || policy->Revision < EDKII_VARIABLE_POLICY_PROTOCOL::kFirstRevision) return EFI_UNSUPPORTED;
  bool enforced = false;
  if (EFI_ERROR(policy->IsVariablePolicyEnabled(&enforced)) || !enforced) return EFI_UNSUPPORTED;
  return RegisterLockRule(*policy, kPasswordRecord);
}

bool IsPasswordRecord(const char16_t* name, const EFI_GUID* vendor) {
  return name && vendor && *vendor == kPasswordRecord.guid && std::u16string_view(name) == kPasswordRecord.name;
}

EFI_STATUS GuardedSetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, size_t size,
                              const void* data) {
  if (IsPasswordRecord(name, vendor)) return EFI_WRITE_PROTECTED;
  return unguardedSetVariable(name, vendor, attributes, size, data);
}

void RouteSetVariable(SetVariableService service) {
  gRT->SetVariable = service;
  gRT->Hdr.CRC32 = 0;
  uint32_t crc = 0;
  gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &crc);
  gRT->Hdr.CRC32 = crc;
}

// The guard lives in boot-services memory, which the operating system takes over: it leaves the table as it found it.
void RemoveGuard(EFI_EVENT, void*) {
  // Unless another driver has put its own service in since, or has put back the one before ours.
  if (gRT->SetVariable == GuardedSetVariable) RouteSetVariable(unguardedSetVariable);
}

EFI_STATUS LockBySetupGuard() {
  static Event exitBootServices;
  RETURN_IF_ERROR(exitBootServices.Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, RemoveGuard));
  unguardedSetVariable = gRT->SetVariable;
  RouteSetVariable(GuardedSetVariable);
  return EFI_SUCCESS;
}

}  // namespace

void LockPasswordRecord() {
  if (IsPasswordRecordLocked()) return;
  const EFI_STATUS policy = LockByFirmwarePolicy();
  if (!EFI_ERROR(policy)) {
    PasswordRecordLock = PasswordLock::kFirmwarePolicy;
    DebugPrint("passwords: locked for this power-on by the firmware's variable policy\n");
    return;
  }
  if (const EFI_STATUS status = LockBySetupGuard(); EFI_ERROR(status)) {
    DebugPrint("passwords: could not be locked: %r\n", status);
    return;
  }
  PasswordRecordLock = PasswordLock::kSetupGuard;
  DebugPrint("passwords: the firmware's variable policy takes no rule (%r); setup guards them for this power-on\n",
             policy);
}

bool IsLockedPasswordQuestion(const ControlRecord& question) {
  return IsPasswordRecordLocked() && question.variable == SETUP_VAR_PASSWORDS;
}
