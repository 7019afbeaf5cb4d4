// The entries of every boot menu: one for each UEFI option and one for each legacy device, in the order of the
// BootOptionTable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "post/boot/boot_options.h"

struct BootMenuTarget {
  BootOptionRecord* option;
  size_t device;  // the position in a legacy group
};

size_t CountBootMenuEntries();
std::optional<BootMenuTarget> FindBootMenuEntry(size_t entry);
std::optional<std::u16string> GetBootMenuEntryName(size_t entry);

// An option that its writer marked hidden is no entry to offer or to boot from a menu.
bool IsBootMenuEntryHidden(size_t entry);
// With `checkOrder`, by the orders as they are being edited in setup; otherwise by the stored options.
bool IsBootMenuEntryDisabled(size_t entry, bool checkOrder);
bool IsBootOptionDisabled(const BootOptionRecord& option, bool checkOrder);
bool IsLegacyDeviceEntryDisabled(const BootOptionRecord& group, size_t device, bool checkOrder);

// Tells the forms the number of entries.
void PublishBootMenuCount();
