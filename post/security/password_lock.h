// Keeps the stored passwords out of reach of what boots.
//
// An image that the firmware did not bring with it (a boot option, a shell, a loader, a program on a stick) runs with
// the same variable services as setup. Before the first such image starts, the password record is closed to writes
// for the rest of this power-on, so that no program can erase or replace the passwords; setup entered afterwards shows
// them and changes them only after a restart.
#pragma once

#include "engine/setup/setup_data.h"
#include "platform/uefi/types.h"

enum class PasswordLock : uint8_t {
  kOpen,
  // A rule of the firmware's variable policy refuses every write.
  kFirmwarePolicy,
  // The firmware takes no more rules: setup refuses the writes itself, in the runtime services, while boot services
  // last. An operating system cannot reach the record anyway, as it has no runtime access.
  kSetupGuard,
};

inline PasswordLock PasswordRecordLock = PasswordLock::kOpen;

// Once per power-on; later calls do nothing.
void LockPasswordRecord();

inline bool IsPasswordRecordLocked() { return PasswordRecordLock != PasswordLock::kOpen; }

// A question of the password record, which setup shows but cannot change once the record is locked.
bool IsLockedPasswordQuestion(const ControlRecord& question);
