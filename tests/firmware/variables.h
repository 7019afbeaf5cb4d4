// The simulated variable store. Tests read and write it with platform/base/variable.h, like anybody else.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/variable.h"

namespace sim {

struct StoredVariable {
  std::u16string name;
  EFI_GUID guid;
  uint32_t attributes;
  Bytes data;

  friend bool operator==(const StoredVariable&, const StoredVariable&) = default;
};

struct VariableStore {
  std::vector<StoredVariable> variables;
  // Every SetVariable that succeeded, in order; a deletion has no data.
  std::vector<StoredVariable> writes;
  // For name and data together, as in OVMF.
  size_t maximumVariableSize = 0x8400 - 60;
  // For all non-volatile names and data.
  size_t capacity = 256 * 1024;
  // Asked before each write; an error refuses it.
  std::function<EFI_STATUS(const StoredVariable& write)> beforeWrite;

  // The variable policy. OVMF takes no more rules once its own start-up has ended, before any of our drivers runs.
  bool policyTakesRules = false;
  struct LockRule {
    std::u16string name;
    EFI_GUID guid;
  };
  // Each refuses every write of its variable.
  std::vector<LockRule> lockRules;
};

VariableStore& Variables();

// The firmware's variable policy protocol, which keeps its rules in Variables().
void InstallVariablePolicy();

}  // namespace sim
