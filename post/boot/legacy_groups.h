// Legacy boot devices, grouped by type under the legacy group options: their order, and its editing in setup.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "post/boot/boot_options.h"

struct ControlRecord;

// Pairs the group options with the groups of "LegacyDevOrder", names their devices and drops what has no partner.
EFI_STATUS BuildLegacyBootGroups();

std::u16string GetLegacyGroupDisplayName(const BootOptionRecord& option);

// The group whose devices the priorities page shows, or null. It is remembered by its number.
BootOptionRecord* CurrentBbsGroup();
// Picks the n-th legacy group option, if there are that many.
void SelectBbsGroup(size_t n);
// Tells the priorities page how many devices the current group has.
void PublishBbsGroupSize();

// The whole cached variable after the question at a byte offset has got a new value. Nothing outside the current group.
std::optional<std::vector<uint8_t>> SetBbsPriorityEntry(uint16_t value, size_t offset);
// The value that moves the question's device one place up or down.
std::optional<uint16_t> GetBbsPriorityValue(const ControlRecord& question, bool up);

// Puts the groups of a value into the order of the stored "BootOrder", and moves the options' offsets with them.
EFI_STATUS SortLegacyDevOrderByBootOrder(std::vector<uint8_t>& value);
// The default order of each group, arranged like the stored variable.
std::optional<std::vector<uint8_t>> BuildDefaultLegacyDevOrder(std::span<const uint8_t> defaults);
