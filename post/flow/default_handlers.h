// What the hooks for keys, clicks, colours and defaults do unless a board has other ideas.
#pragma once

#include "engine/hooks/input.h"
#include "engine/vars/cache.h"

struct MessageBoxDescriptor;

BROWSER_ACTION MapKeyToAction(const TextKeyRecord& key);
BROWSER_ACTION MapPointerToAction(const TextPointerRecord& pointer);
ControlColors GetTextControlColors();
void LoadDefaultsHookDefault(const VariableCache& defaults, const MessageBoxDescriptor* confirmation);

// A board may keep a timer of its own here. StopPostTimer, which handles HOOK_BEFORE_UEFI_BOOT, closes it.
inline EFI_EVENT PostWaitTimer = nullptr;
void StopPostTimer();
