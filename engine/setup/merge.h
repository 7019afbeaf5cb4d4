// Building the run-time setup data from the built-in pages and every form set of the HII database.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/uefi/hii.h"

// While SendForm runs, only these package lists are merged, and the GUID chooses the form set that is shown.
extern std::vector<EFI_HII_HANDLE> SendFormHandles;
inline std::optional<EFI_GUID> SendFormFormSetGuid;

EFI_STATUS BuildSetupData();

// Returns to the built-in tables. Every PageRecord, ControlRecord and IfrOp handed out so far dies here.
void FreeSetupData();

struct FormSetTexts {
  uint16_t title = 0;
  uint16_t help = 0;
};

// Nothing when the handle has no merged form set.
std::optional<FormSetTexts> GetFormSetTitleAndHelp(EFI_HII_HANDLE handle);
