// Which variable a driver means when it calls BrowserCallback and names none, or one that several drivers declare.
#pragma once

#include <cstdint>

#include "platform/uefi/hii.h"

struct VariableContext {
  EFI_HII_HANDLE handle = nullptr;
  uint32_t variable = 0;
};

// Set with a ScopedValue around every call into a driver, so nested calls stack.
inline VariableContext BrowserVariableContext;
