// The power-on sequence: wait for hot keys, then enter setup or boot, again and again.
#pragma once

#include "engine/post_state.h"
#include "platform/protocols/boot_flow.h"

// The requests that hot keys, boot flows and boot menus leave for RunPostFlow. A timer may set the first two.
inline bool EnterSetupRequested = false;
// When a setup key was first seen, as a time-stamp count, or 0.
inline uint64_t SetupKeyCounter = 0;
inline BootFlowCode CurrentBootFlow = BootFlowCode::kNormal;
// The boot flow allows no boot: the system stays in setup.
inline bool BootFlowUnsupported = false;

inline bool IsPostRequestPending() { return EnterSetupRequested || CurrentBootFlow != BootFlowCode::kNormal; }

// The number of RunPostFlow calls in progress.
inline size_t PostFlowNesting = 0;

EFI_STATUS RunPostFlow();

// The hot-key wait, in tenths of a second, for the timeout in seconds that setup stores.
inline constexpr uint32_t kWaitForEver = 0xFFFF;
inline constexpr uint32_t kLongestWait = 0xFFFE;
uint32_t WaitTenthsOfTimeout(uint16_t seconds);

// Ends a flow that gives control back to the boot manager.
EFI_STATUS ResetBootFlow();
