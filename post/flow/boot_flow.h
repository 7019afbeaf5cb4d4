// What each boot flow does before the hot-key wait and after a failed boot.
#pragma once

#include <optional>
#include <span>

#include "platform/protocols/boot_flow.h"

struct BootFlowEntry {
  BootFlowCode code = BootFlowCode::kNormal;
  // The setup page that belongs to the flow; class 0 for none.
  uint16_t formSetClass = 0;
  uint16_t formSetSubclass = 0;
  uint16_t formId = 0;
  // One of the driver's strings, shown in a box before the wait; for ever with 0 seconds.
  uint16_t message = 0;
  uint16_t messageSeconds = 0;
  bool openSetupPage = false;
  bool returnCallbackStatus = true;     // otherwise the system stays in setup
  bool notStartedAfterFailure = false;  // try again, or say that there is nothing to boot, and do not enter setup
  bool tryFallbackBoot = false;         // the removable-media loader, then the built-in shell
  bool noWait = false;
  EFI_STATUS (*callback)(const BootFlowEntry& entry) = nullptr;
};

extern std::span<const BootFlowEntry> BootFlowTable;

// The page that setup shows first; 0 when no flow has chosen one.
inline uint32_t BootFlowStartPage = 0;

// The "BootFlow" variable. The flow variables are the firmware's own: one that an operating system wrote is ignored.
BootFlowCode ReadBootFlowVariable();
EFI_STATUS WriteBootFlowVariable(BootFlowCode flow);
// A flow of "TPMBootFlow" that has ended is not taken again in this power-on.
void EndTpmBootFlow();
// True when the flash utility is to open at this boot ("EnterLumoUpdate").
bool IsUpdateRequested();

// EFI_UNSUPPORTED: the system must not boot. EFI_NOT_STARTED: skip the wait.
EFI_STATUS RunBootFlowBeforeWait();
// EFI_NOT_STARTED: do not fall into setup.
EFI_STATUS RunBootFlowAfterBootFailure();

// Requests setup, when the flow's page exists.
void SelectBootFlowPage(const BootFlowEntry& entry);
// The page that the flow of this boot opens, in the pages as they are now. At setup entry they hold every driver's
// forms, where the power-on knows only the board's own.
std::optional<uint32_t> FindBootFlowPage();

// Part of HOOK_INIT_COMPLETE: turns the operating system's request for the firmware's screens into a boot flow.
EFI_STATUS ApplyOsIndications();
// Handles HOOK_SETUP_ENTERED.
void PrepareSetupEntryPages();
// Handles HOOK_BEFORE_BOOT_SELECTED.
void ResetOnFlashUpdateBootMode();
