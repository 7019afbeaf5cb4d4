/*
 * Answers the UEFI variable services and the variable policy protocol from one store in memory,
 * which Variables() returns. A write passes the argument checks, the size limit, the lock rules
 * and the test's hook before it touches the store, and is logged once it has succeeded. Rules
 * registered through the policy protocol land in the same store, where SetVariable looks them up.
 * Limits, rules and hook are plain fields, read afresh at each call, so a test may change them at
 * any time.
 */
#include "tests/firmware/variables.h"

#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/uefi/variable_policy.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// Name and GUID together identify a variable. The result is the end iterator if there is none, and
// it must not be kept across a change to the list.
auto Find(std::u16string_view name, const EFI_GUID& guid) {
  return std::ranges::find_if(Variables().variables,
                              [&](const auto& stored) { return stored.name == name && stored.guid == guid; });
}

size_t SizeOf(const StoredVariable& variable) {
  // Counts the name's terminator: "Boot" with 2 bytes of data takes 5 * 2 + 2 = 12.
  return (variable.name.size() + 1) * sizeof(char16_t) + variable.data.size();
}

size_t FlashSizeOf(const StoredVariable& variable) {
  // Volatile variables take no room in flash.
  return variable.attributes & EFI_VARIABLE_NON_VOLATILE ? SizeOf(variable) : 0;
}

size_t FlashInUse() {
  size_t size = 0;
  for (const StoredVariable& variable : Variables().variables) size += FlashSizeOf(variable);
  return size;
}

EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes, size_t* size, void* data) {
  RequireTplAtMost(TPL_CALLBACK, "GetVariable");
  if (!name || !guid || !size) return EFI_INVALID_PARAMETER;
  const auto found = Find(name, *guid);
  if (found == Variables().variables.end()) return EFI_NOT_FOUND;
  // Filled in before the copy, so the caller gets them even if CopyOut returns an error.
  if (attributes) *attributes = found->attributes;
  return CopyOut(found->data, size, data);
}

EFI_STATUS GetNextVariableName(size_t* size, char16_t* name, EFI_GUID* guid) {
  RequireTplAtMost(TPL_CALLBACK, "GetNextVariableName");
  if (!size || !name || !guid) return EFI_INVALID_PARAMETER;
  auto& variables = Variables().variables;
  auto next = variables.begin();
  // An empty name starts the walk; otherwise it goes on after the variable named. If that one has
  // been deleted meanwhile, the walk ends with EFI_INVALID_PARAMETER.
  if (*name != 0) {
    next = Find(name, *guid);
    if (next == variables.end()) return EFI_INVALID_PARAMETER;
    ++next;
  }
  if (next == variables.end()) return EFI_NOT_FOUND;
  // An error leaves here before the GUID is replaced, so it still belongs to the name that the
  // caller passed in.
  RETURN_IF_ERROR(CopyOut(ByteWriter().Utf16String(next->name).View(), size, name));
  *guid = next->guid;
  return EFI_SUCCESS;
}

EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes, size_t size, const void* data) {
  RequireTplAtMost(TPL_CALLBACK, "SetVariable");
  if (!name || *name == 0 || !guid || (size != 0 && !data)) return EFI_INVALID_PARAMETER;
  if (attributes != 0 && !(attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS)) return EFI_INVALID_PARAMETER;
  VariableStore& store = Variables();
  // Attributes of 0 mean deletion, so any data is dropped and the write looks the same as one of
  // size 0.
  const StoredVariable write{name, *guid, attributes, attributes == 0 ? Bytes{} : CopyOf(ViewBytes(data, size))};
  if (SizeOf(write) > store.maximumVariableSize) return EFI_INVALID_PARAMETER;
  // Comes before the lookup, so a locked variable can be neither created, changed nor deleted.
  if (std::ranges::any_of(store.lockRules, [&](const auto& rule) { return rule.name == name && rule.guid == *guid; }))
    return EFI_WRITE_PROTECTED;
  if (store.beforeWrite) RETURN_IF_ERROR(store.beforeWrite(write));

  // Looked up after the hook, which may itself change the store and so invalidate an earlier
  // iterator.
  const auto existing = Find(name, *guid);
  const bool exists = existing != store.variables.end();
  // A variable keeps its attributes for life; to change them, delete it first. A deletion may pass
  // 0.
  if (exists && attributes != 0 && attributes != existing->attributes) return EFI_INVALID_PARAMETER;
  if (write.data.empty()) {
    if (!exists) return EFI_NOT_FOUND;
    store.variables.erase(existing);
  } else {
    const size_t freed = exists ? FlashSizeOf(*existing) : 0;
    // Only growth needs room. With 1000 bytes in use, replacing 100 by 130 needs a capacity of
    // 1030. A volatile write, or one that doesn't grow, passes even if the test has set the
    // capacity below what is in use.
    if (FlashSizeOf(write) > freed && FlashInUse() - freed + FlashSizeOf(write) > store.capacity)
      return EFI_OUT_OF_RESOURCES;
    (exists ? *existing : store.variables.emplace_back()) = write;
  }
  store.writes.push_back(write);
  return EFI_SUCCESS;
}

EFI_STATUS QueryVariableInfo(uint32_t, uint64_t* storageSize, uint64_t* remainingSize, uint64_t* maximumVariableSize) {
  // The minimum below keeps the unsigned subtraction from wrapping when more is in use than the
  // capacity allows.
  RequireTplAtMost(TPL_CALLBACK, "QueryVariableInfo");
  *storageSize = Variables().capacity;
  *remainingSize = *storageSize - std::min<uint64_t>(*storageSize, FlashInUse());
  *maximumVariableSize = Variables().maximumVariableSize;
  return EFI_SUCCESS;
}

// Only the rules that lock a variable at once, as they are all that a driver asks for.
EFI_STATUS RegisterVariablePolicy(const VARIABLE_POLICY_ENTRY* entry) {
  // The name must follow the entry directly and fill the rest of Size in whole characters: "Ab"
  // with its terminator adds 6 bytes.
  if (!entry || entry->Version != VARIABLE_POLICY_ENTRY::kRevision || entry->Size < sizeof *entry ||
      entry->OffsetToName != sizeof *entry || (entry->Size - entry->OffsetToName) % sizeof(char16_t) != 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (entry->LockPolicyType != VARIABLE_POLICY_ENTRY::kLockNow) return EFI_UNSUPPORTED;
  const auto* first = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(entry) + entry->OffsetToName);
  const std::u16string_view name(first, (entry->Size - entry->OffsetToName) / sizeof(char16_t));
  // The only terminator has to be the last character.
  if (name.empty() || name.back() != u'\0' || name.find(u'\0') != name.size() - 1) return EFI_INVALID_PARAMETER;
  VariableStore& store = Variables();
  if (!store.policyTakesRules) return EFI_WRITE_PROTECTED;
  // Stored without the terminator, as SetVariable compares it with a plain name.
  store.lockRules.push_back({std::u16string(name.substr(0, name.size() - 1)), entry->Namespace});
  return EFI_SUCCESS;
}

}  // namespace

void InstallVariablePolicy() {
  // Static, since the installed protocol is used long after this function returns.
  static constexpr EDKII_VARIABLE_POLICY_PROTOCOL kPolicy{
      .Revision = EDKII_VARIABLE_POLICY_PROTOCOL::kFirstRevision,
      .DisableVariablePolicy = [] { return EFI_WRITE_PROTECTED; },
      .IsVariablePolicyEnabled =
          [](bool* enabled) {
            if (!enabled) return EFI_INVALID_PARAMETER;
            *enabled = true;
            return EFI_SUCCESS;
          },
      .RegisterVariablePolicy = RegisterVariablePolicy,
      .DumpVariablePolicy = [](uint8_t*, uint32_t*) { return EFI_UNSUPPORTED; },
      .LockVariablePolicy =
          [] {
            // Stops new rules only; those already registered stay in force.
            Variables().policyTakesRules = false;
            return EFI_SUCCESS;
          },
  };
  InstallProtocol(&kPolicy);
}

VariableStore& Variables() { return Immortal<VariableStore>(); }

void ProvideVariableServices(EFI_RUNTIME_SERVICES& runtime) {
  runtime.GetVariable = GetVariable;
  runtime.GetNextVariableName = GetNextVariableName;
  runtime.SetVariable = SetVariable;
  runtime.QueryVariableInfo = QueryVariableInfo;
}

}  // namespace sim
