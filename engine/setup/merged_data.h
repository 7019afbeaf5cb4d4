// What a merge owns besides the public tables. All of it lives until FreeSetupData, because items on screen and
// handlers on the stack go on pointing at controls and opcodes whose form set is gone.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "engine/ifr/forms_package.h"
#include "engine/setup/setup_data.h"
#include "platform/base/bytes.h"
#include "platform/base/event.h"

struct FormSetRecord {
  EFI_HII_HANDLE handle = nullptr;
  const FormsPackage* package = nullptr;  // null once the form set was removed
  FormSetIdentity identity;
  bool builtIn = false;  // it holds built-in pages
  bool counted = false;  // in "DynamicPageCount"
};

struct RefreshEventEntry {
  const ControlRecord* control = nullptr;
  Event event;
};

struct MergedData {
  std::deque<FormSetRecord> formSets;
  std::deque<FormsPackage> packages;
  std::deque<ControlRecord> ControlDataArea;
  std::deque<Bytes> madeOpcodes;
  std::vector<RefreshEventEntry> refreshEvents;
  size_t rootEntries = 0;

  FormSetRecord* FindFormSet(EFI_HII_HANDLE handle);
  // Makes the package that of the handle's record, which is created if need be.
  FormSetRecord& AdoptFormSet(EFI_HII_HANDLE handle, FormsPackage package);
  ControlRecord* AppendControlRecord(ControlRecord control) {
    return &ControlDataArea.emplace_back(std::move(control));
  }
  IfrOp Keep(Bytes opcodes) { return IfrOp(madeOpcodes.emplace_back(std::move(opcodes))); }
};

// Empty while the built-in tables are current.
extern std::optional<MergedData> Merged;

// Class and subclass are 0 unless this GUID opcode, or an earlier one, names them. True when it named the subclass.
bool ReadFormSetClass(IfrOp op, FormSetIdentity& identity);

// Links a page from the root page.
void AddRootEntry(EFI_HII_HANDLE handle, uint16_t page, IfrOp opcode = {});

void AssignFavouriteKeys(PageRecord& page);

// For a control with a REFRESH_ID: reads it again whenever its event group is signalled.
EFI_STATUS CreateControlRefreshEvent(const ControlRecord& control);

// Writes "DynamicPageCount" and reloads its cache entry.
void PublishDynamicPageCount();

// Finds the target pages of the REFs that lead out of their form set or are known only from a default value.
void ResolveCrossFormSetRefs();

// Gives up the slots of removed pages that no form has taken again.
void ReleaseRemovedPages();
