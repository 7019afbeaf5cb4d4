#include "post/boot/boot_menu.h"

#include "engine/vars/cache.h"
#include "platform/base/variable.h"
#include "post/boot/boot_order.h"
#include "post/boot/legacy_dev_order.h"

namespace {

size_t EntriesOf(const BootOptionRecord& option) { return option.IsLegacyGroup() ? option.legacyDevices.size() : 1; }

}  // namespace

size_t CountBootMenuEntries() {
  size_t count = 0;
  for (const BootOptionRecord& option : BootOptionTable.boot) count += EntriesOf(option);
  return count;
}

std::optional<BootMenuTarget> FindBootMenuEntry(size_t entry) {
  for (BootOptionRecord& option : BootOptionTable.boot) {
    if (entry < EntriesOf(option)) return BootMenuTarget{&option, entry};
    entry -= EntriesOf(option);
  }
  return std::nullopt;
}

std::optional<std::u16string> GetBootMenuEntryName(size_t entry) {
  const std::optional<BootMenuTarget> target = FindBootMenuEntry(entry);
  if (!target) return std::nullopt;
  const BootOptionRecord& option = *target->option;
  return option.IsLegacyGroup() ? option.legacyDevices[target->device].name : option.description;
}

bool IsBootMenuEntryHidden(size_t entry) {
  const std::optional<BootMenuTarget> target = FindBootMenuEntry(entry);
  return target && target->option->IsHidden();
}

bool IsBootMenuEntryDisabled(size_t entry, bool checkOrder) {
  const std::optional<BootMenuTarget> target = FindBootMenuEntry(entry);
  if (!target) return false;
  if (target->option->IsLegacyGroup()) return IsLegacyDeviceEntryDisabled(*target->option, target->device, checkOrder);
  return IsBootOptionDisabled(*target->option, checkOrder);
}

bool IsBootOptionDisabled(const BootOptionRecord& option, bool checkOrder) {
  if (!checkOrder) return !option.IsActive();
  const size_t size = BootOptionTable.boot.size() * sizeof(uint16_t);
  return !std::ranges::count(DecodeOrder(SetupVarCacheCopy(SETUP_VAR_BOOT_ORDER, size)), option.number);
}

bool IsLegacyDeviceEntryDisabled(const BootOptionRecord& group, size_t device, bool checkOrder) {
  if (IsBootOptionDisabled(group, checkOrder)) return true;
  const std::optional cached = ParseLegacyGroup(SetupVarCacheCopy(SETUP_VAR_LEGACY_DEV_ORDER), group.legacyGroupOffset);
  if (!cached || device >= cached->entries.size() || device >= group.legacyDevices.size()) return true;
  if (checkOrder) return !std::ranges::count(cached->entries, group.legacyDevices[device].bbsIndex);
  return LegacyGroup::IsDisabled(cached->entries[device]);
}

void PublishBootMenuCount() {
  WriteVariableAs({u"BootNowCount", "052E6EB0-F240-42C5-8309-45874545C6B4"_guid}, kVolatileBootOnly,
                  static_cast<uint16_t>(CountBootMenuEntries()));
}
