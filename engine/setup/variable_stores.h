// Turns the variable stores of one form set into setup variables, and finds the variable of each of its questions.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/setup/setup_data.h"

class VariableStores {
 public:
  explicit VariableStores(EFI_HII_HANDLE handle) : handle_(handle), earlierCount_(SetupVariableList.size()) {}

  // Ignores anything but VARSTORE, VARSTORE_NAME_VALUE and VARSTORE_EFI.
  void ParseVarStoreOpcode(IfrOp op);

  // A question of a name/value store gets a variable of its own, and so does one without storage.
  uint32_t FindQuestionVariableIndex(IfrOp question, uint16_t formId);

  // Every form set has a variable called "Setup", whether it declares one or not.
  static void AddSetupVarstoreOfFormSet(const EFI_GUID& formSet);

 private:
  struct VarStoreIdMapEntry {
    uint16_t varStoreId;
    uint32_t index;
  };

  bool Matches(uint32_t index, const SetupVariableRecord& declared) const;
  uint32_t NamedValueVariable(uint32_t store, IfrOp question);
  uint32_t PrivateVariable(IfrOp question, uint16_t formId);

  EFI_HII_HANDLE handle_;
  size_t earlierCount_;
  std::vector<VarStoreIdMapEntry> map_;
};
