// A program on a stick that tries to take the passwords away: it overwrites the password record with zeros, then
// tries to delete it. It logs what the firmware answered, and what the firmware's variable policy offers a program
// that comes this late, and returns.

#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/variable_policy.h"

namespace {

constexpr VariableId kPasswords{u"KWOQBXSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};
constexpr size_t kRecordSize = 81;

// Straight to QEMU's debug console, as the firmware's own log goes there too.
void Log(std::string_view format, const auto&... arguments) {
  constexpr uint16_t kDebugConsolePort = 0xE9;
  for (const char character : Format(format, arguments...)) IoWrite8(kDebugConsolePort, character);
}

void LogPolicy() {
  auto* policy = LocateProtocol<EDKII_VARIABLE_POLICY_PROTOCOL>();
  if (!policy) return Log("eraser: no variable policy\n");
  bool enabled = false;
  policy->IsVariablePolicyEnabled(&enabled);
  // A rule of its own, on a name that nobody uses: whether the firmware still takes rules this late.
  struct {
    VARIABLE_POLICY_ENTRY header;
    char16_t name[8];
  } rule{.header = {.Version = VARIABLE_POLICY_ENTRY::kRevision,
                    .Size = sizeof rule,
                    .OffsetToName = sizeof(VARIABLE_POLICY_ENTRY),
                    .Namespace = kPasswords.guid,
                    .MaxSize = VARIABLE_POLICY_ENTRY::kNoMaximumSize,
                    .LockPolicyType = VARIABLE_POLICY_ENTRY::kLockNow},
         .name = u"Eraser"};
  Log("eraser: variable policy revision %x, enabled %d, a new rule: %r\n", policy->Revision, enabled,
      policy->RegisterVariablePolicy(&rule.header));
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  LogPolicy();
  uint8_t record[kRecordSize] = {};
  uint32_t attributes = 0;
  size_t size = sizeof record;
  const EFI_STATUS read = gRT->GetVariable(kPasswords.name, &kPasswords.guid, &attributes, &size, record);
  Log("eraser: read %r, attributes %x\n", read, attributes);
  uint8_t zeros[kRecordSize] = {};
  Log("eraser: overwrite %r\n", gRT->SetVariable(kPasswords.name, &kPasswords.guid, attributes, sizeof zeros, zeros));
  Log("eraser: delete %r\n", gRT->SetVariable(kPasswords.name, &kPasswords.guid, 0, 0, nullptr));
  return EFI_SUCCESS;
}
