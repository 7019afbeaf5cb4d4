/*
 * Brings the simulated firmware up and holds what its services share. PowerOn fills the system,
 * boot and runtime tables, attaches them, and then installs the protocols and the HOB list, an
 * order that matters because PublishHobs writes through gST. Boot mode and capsules are kept apart
 * from the list, which is rebuilt whole at each change. What the program does to the outside, such
 * as a reset or a debug message, is recorded in Observed for the test to read, and misuse ends in
 * Violation.
 */
#include "tests/firmware/firmware.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include <zlib.h>

#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/uefi/status_code.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/images.h"
#include "tests/firmware/services.h"
#include "tests/firmware/variables.h"

namespace sim {
namespace {

struct Tables {
  EFI_SYSTEM_TABLE system;
  EFI_BOOT_SERVICES boot;
  EFI_RUNTIME_SERVICES runtime;
  std::vector<EFI_CONFIGURATION_TABLE> configuration;
};

struct HandOff {
  EFI_BOOT_MODE mode = BOOT_WITH_FULL_CONFIGURATION;
  std::deque<Bytes> capsules;
  Bytes hobs;
};

EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table) {
  auto& tables = Immortal<Tables>().configuration;
  // Removing the old entry first keeps one entry for a GUID. A null table just removes, and gives
  // EFI_NOT_FOUND if there was nothing to remove.
  const size_t removed = std::erase_if(tables, [&](const auto& entry) { return entry.VendorGuid == *guid; });
  if (table) tables.push_back({*guid, table});
  // Set again each time, since push_back may have moved the array.
  gST->ConfigurationTable = tables.data();
  gST->NumberOfTableEntries = tables.size();
  return table || removed ? EFI_SUCCESS : EFI_NOT_FOUND;
}

template <typename Block>
Block MakeHob(uint16_t type) {
  Block block{};
  block.Header = {type, sizeof block, 0};
  return block;
}

// Needs gST, so PowerOn must come before SetBootMode and AddCapsule. A pointer to the earlier list
// is stale after this, as the new bytes replace it.
void PublishHobs() {
  HandOff& handOff = Immortal<HandOff>();
  ByteWriter hobs;
  auto first = MakeHob<EFI_HOB_HANDOFF_INFO_TABLE>(EFI_HOB_TYPE_HANDOFF);
  first.BootMode = handOff.mode;
  hobs.Write(first);
  for (const Bytes& capsule : handOff.capsules) {
    auto block = MakeHob<EFI_HOB_UEFI_CAPSULE>(EFI_HOB_TYPE_UEFI_CAPSULE);
    // The block refers to the capsule's bytes and does not copy them, so HandOff has to keep them.
    block.BaseAddress = reinterpret_cast<uintptr_t>(capsule.data());
    block.Length = capsule.size();
    hobs.Write(block);
  }
  handOff.hobs =
      hobs.Write(EFI_HOB_GENERIC_HEADER{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER), 0}).Take();
  InstallConfigurationTable(&EFI_HOB_LIST_GUID, handOff.hobs.data());
}

EFI_STATUS ReportStatusCode(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*,
                            const EFI_STATUS_CODE_DATA* data) {
  // Debug text goes to the log alone; a debug code that carries no string leaves no record.
  if (type != EFI_DEBUG_CODE) {
    Observed().statusCodes.push_back({type, value});
  } else if (data && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
    const char* text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->Ascii;
    Observed().debugLog += text;
    if (std::getenv("BRIX_TRACE")) std::fputs(text, stderr);
  }
  return EFI_SUCCESS;
}

void ProvideOtherServices(EFI_BOOT_SERVICES& boot, EFI_RUNTIME_SERVICES& runtime) {
  boot.InstallConfigurationTable = InstallConfigurationTable;
  boot.Stall = [](size_t microseconds) {
    Advance(Duration(microseconds));
    return EFI_SUCCESS;
  };
  boot.SetWatchdogTimer = [](size_t seconds, uint64_t, size_t, const char16_t*) {
    Observed().watchdogSeconds = seconds;
    return EFI_SUCCESS;
  };
  boot.GetNextMonotonicCount = [](uint64_t* count) {
    static uint64_t next = 0;
    *count = next++;
    return EFI_SUCCESS;
  };
  boot.CalculateCrc32 = [](const void* data, size_t size, uint32_t* crc) {
    if (!data || size == 0 || !crc) return EFI_INVALID_PARAMETER;
    *crc = static_cast<uint32_t>(crc32(0, static_cast<const uint8_t*>(data), static_cast<uint32_t>(size)));
    return EFI_SUCCESS;
  };
  boot.CopyMem = [](void* destination, const void* source, size_t size) { std::memmove(destination, source, size); };
  boot.SetMem = [](void* buffer, size_t size, uint8_t value) { std::memset(buffer, value, size); };
  runtime.ResetSystem = [](EFI_RESET_TYPE type, EFI_STATUS, size_t, const void*) {
    Observed().reset = type;
    StopProcessor();
  };
}

}  // namespace

void PowerOn() {
  if (gST) return;
  auto& [system, boot, runtime, configuration] = Immortal<Tables>();
  // The major version sits in the upper half and the minor, times ten, in the lower: 131072 + 70 =
  // 131142.
  constexpr uint32_t kUefi27 = 2 << 16 | 70;
  system.Hdr = {
      .Signature = 0x5453595320494249, .Revision = kUefi27, .HeaderSize = sizeof system, .CRC32 = 0, .Reserved = 0};
  system.FirmwareVendor = u"Simulator";
  system.BootServices = &boot;
  system.RuntimeServices = &runtime;
  ProvideMemoryServices(boot);
  ProvideEventServices(boot);
  ProvideHandleServices(boot);
  ProvideImageServices(boot);
  ProvideVariableServices(runtime);
  ProvideTimeServices(runtime);
  ProvideOtherServices(boot, runtime);
  AttachToFirmware(nullptr, &system);
  gImageHandle = CreateImageHandle();

  static constexpr EFI_STATUS_CODE_RUNTIME_PROTOCOL kStatusCodes{ReportStatusCode};
  InstallProtocol(&kStatusCodes);
  InstallVariablePolicy();
  PublishHobs();
  InstallHiiDatabase();
  InstallHiiFont();
  InstallConfigRouting();
  InstallCollation();
}

void Violation(const std::string& what) {
  std::fprintf(stderr, "Simulated firmware: %s\n", what.c_str());
  // A trap, so that the sanitizer prints who did it.
  __builtin_trap();
}

// The task priority is the program's. A test that acts between its turns is the world outside, and not held to it.
void RequireTplAtMost(EFI_TPL limit, const char* service) {
  if (BetweenTurns()) return;
  const EFI_TPL tpl = TaskPriority();
  // The limit itself is allowed: with a limit of TPL_CALLBACK (8), a call at 8 passes and one at
  // TPL_NOTIFY (16) ends the test.
  if (tpl > limit)
    Violation(std::string(service) + " called at too high a task priority: " + std::to_string(tpl) + ", above " +
              std::to_string(limit));
}

Record& Observed() { return Immortal<Record>(); }

void SetBootMode(EFI_BOOT_MODE mode) {
  Immortal<HandOff>().mode = mode;
  PublishHobs();
}

// Takes the bytes over; earlier capsules stay in the list, in the order they were added.
void AddCapsule(Bytes capsule) {
  Immortal<HandOff>().capsules.push_back(std::move(capsule));
  PublishHobs();
}

EFI_STATUS CopyOut(ByteView data, size_t* size, void* buffer) {
  if (!size) return EFI_INVALID_PARAMETER;
  // The size needed is written back in either case: 24 bytes with room for 16 give
  // EFI_BUFFER_TOO_SMALL and a size of 24, with the buffer untouched.
  if (std::exchange(*size, data.size()) < data.size()) return EFI_BUFFER_TOO_SMALL;
  // Checked after the size, so a caller may pass null and zero to learn the size.
  if (!buffer && !data.empty()) return EFI_INVALID_PARAMETER;
  std::ranges::copy(data, static_cast<uint8_t*>(buffer));
  return EFI_SUCCESS;
}

}  // namespace sim

// AddressSanitizer calls this at startup for its defaults. Handling SIGILL lets it report a stack
// for the trap in Violation where the trap raises that signal.
extern "C" const char* __asan_default_options() { return "handle_sigill=1:handle_abort=1"; }
