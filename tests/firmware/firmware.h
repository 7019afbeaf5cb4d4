// A simulated UEFI firmware for the host. It follows the standard and is strict: what would corrupt a real firmware
// ends the test. Its state lasts as long as the process, and every test has a process of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/hob.h"
#include "platform/uefi/services.h"

namespace sim {

// Brings up the services and the HII protocols, and attaches gBS and its kin. Devices are for the test to add.
// Calling it again does nothing.
void PowerOn();

[[noreturn]] void Violation(const std::string& what);
void RequireTplAtMost(EFI_TPL limit, const char* service);

struct StatusCode {
  uint32_t type;
  uint32_t value;

  friend bool operator==(const StatusCode&, const StatusCode&) = default;
};

// What the firmware has seen happen.
struct Record {
  std::string debugLog;  // Also printed when BRIX_TRACE is set in the environment.
  std::vector<StatusCode> statusCodes;
  std::optional<EFI_RESET_TYPE> reset;
  bool halted = false;
  size_t watchdogSeconds = 0;
};
Record& Observed();

// The blocks of pool and pages that are allocated, for finding leaks.
size_t AllocationCount();
// Makes memory short for the rest of the test: no block larger than `bytes` can be had from the pool, as pages, or
// from the nothrow forms of new, which is where the driver's own heap would fail.
void LimitLargestAllocation(size_t bytes);
EFI_MEMORY_TYPE MemoryTypeOf(const void* block);

void SetBootMode(EFI_BOOT_MODE mode);
void AddCapsule(Bytes capsule);

// One object for the life of the process. It is never destroyed, since the driver's own statics outlive any other.
template <typename T>
T& Immortal() {
  static T* const instance = new T();
  return *instance;
}

// A protocol's function table together with the object that implements it.
template <typename Protocol, typename Owner>
struct Bound : Protocol {
  Owner* owner = nullptr;

  static Owner& OwnerOf(const Protocol* self) { return *static_cast<const Bound*>(self)->owner; }
};

// Hands `data` to a caller who offers `*size` bytes, in the way of all services that may answer "too small".
EFI_STATUS CopyOut(ByteView data, size_t* size, void* buffer);

}  // namespace sim
