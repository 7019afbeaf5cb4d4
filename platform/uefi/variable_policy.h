// The variable policy of the firmware's variable driver: rules that it enforces on every later SetVariable of a name.
// A rule can only be added while the firmware still accepts rules; many firmwares close the list when their own
// start-up ends.
#pragma once

#include "platform/uefi/types.h"

// One rule as the variable driver reads it: this header, then the lock data of its kind (none for kLockNow), then the
// name, with its terminator.
struct VARIABLE_POLICY_ENTRY {
  static constexpr uint32_t kRevision = 0x00010000;
  static constexpr uint32_t kNoMaximumSize = UINT32_MAX;

  enum LockType : uint8_t { kNoLock = 0, kLockNow = 1, kLockOnCreate = 2, kLockOnVariableState = 3 };

  uint32_t Version;
  uint16_t Size;
  uint16_t OffsetToName;
  EFI_GUID Namespace;
  uint32_t MinSize;
  uint32_t MaxSize;
  uint32_t AttributesMustHave;
  uint32_t AttributesCantHave;
  LockType LockPolicyType;
  uint8_t Reserved[3];
};
static_assert(sizeof(VARIABLE_POLICY_ENTRY) == 44 && offsetof(VARIABLE_POLICY_ENTRY, LockPolicyType) == 40);

struct EDKII_VARIABLE_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "81D1675C-86F6-48DF-BD95-9A6E4F0925C3"_guid;
  // The second revision adds two ways to read rules back, which nothing here needs.
  static constexpr uint64_t kFirstRevision = 0x00010000;

  uint64_t Revision;
  EFI_STATUS (*DisableVariablePolicy)();
  EFI_STATUS (*IsVariablePolicyEnabled)(bool* enabled);
  // EFI_WRITE_PROTECTED once the firmware accepts no more rules.
  EFI_STATUS (*RegisterVariablePolicy)(const VARIABLE_POLICY_ENTRY* entry);
  EFI_STATUS (*DumpVariablePolicy)(uint8_t* policies, uint32_t* size);
  EFI_STATUS (*LockVariablePolicy)();
};
static_assert(offsetof(EDKII_VARIABLE_POLICY_PROTOCOL, LockVariablePolicy) == 40);
