#include "post/boot/legacy_groups.h"

#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/setup_signals.h"
#include "post/boot/boot_order.h"
#include "post/boot/legacy_dev_order.h"
#include "post/boot/legacy_device_names.h"

namespace {

constexpr VariableId kLegacyDevOrder{kLegacyDevOrderName, kLegacyDevOrderGuid};

std::optional<uint16_t> currentGroupNumber;

// Takes a path off the front of a list of them. Empty at the end of the list, and for a malformed one.
ByteView TakeDevicePath(ByteView& list) {
  const size_t size = IsValidDevicePath(list) ? MeasureDevicePath(AsDevicePath(list)) : 0;
  const ByteView path = list.first(size);
  list = list.subspan(size);
  return path;
}

EFI_HANDLE FirstDevice(const LegacyGroup& group, const BbsInfo& bbs) {
  return group.entries.empty() ? nullptr : bbs.Handle(LegacyGroup::BbsIndex(group.entries.front()));
}

// An option names the device that it was made for in a second path, where several groups are of one type.
bool LegacyGroupMatchesOption(const BootOptionRecord& option, const LegacyGroup& group, EFI_HANDLE device) {
  ByteView paths = option.filePathList;
  TakeDevicePath(paths);
  const ByteView devicePath = DevicePathOfHandle(device);
  return paths.empty() || devicePath.empty() || std::ranges::equal(devicePath, TakeDevicePath(paths)) ||
         devicePath.front() == group.type;
}

bool IsLegacyDeviceDisabled(EFI_HANDLE device) {
  const ByteView devicePath = DevicePathOfHandle(device);
  if (devicePath.empty()) return true;
  const Bytes stored = ReadVariable({kDisabledDevsName, kBootManagerGuid}).value_or(Bytes{});
  ByteView list = stored;
  for (ByteView path = TakeDevicePath(list); !path.empty(); path = TakeDevicePath(list)) {
    if (std::ranges::equal(path, devicePath)) return true;
  }
  return false;
}

// A table index may belong to another device by now, so only what "DisabledDevs" names stays disabled.
void ReviseDisabledEntries(LegacyGroup& group, const BbsInfo& bbs) {
  std::vector<uint16_t>& entries = group.entries;
  for (uint16_t& entry : entries) {
    if (!LegacyGroup::IsDisabled(entry)) continue;
    const uint16_t index = LegacyGroup::BbsIndex(entry);
    if (group.type == BBS_EMBED_NETWORK || !IsLegacyDeviceDisabled(bbs.Handle(index))) entry = index;
  }
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    const auto enabled = std::find_if_not(entry, entries.end(), LegacyGroup::IsDisabled);
    if (enabled != entries.end()) std::iter_swap(entry, enabled);
  }
}

// Returns the new "LegacyDevOrder" and drops the options without a group from `order`.
Bytes PairOptionsWithGroups(OptionOrder& order, std::vector<LegacyGroup> groups, const BbsInfo& bbs, uint16_t& paired) {
  Bytes value;
  OptionOrder kept;
  for (const uint16_t number : order) {
    BootOptionRecord* option = FindBootOption(number);
    if (!option) continue;
    if (option->IsLegacyGroup()) {
      const auto group = std::ranges::find_if(groups, [&](const LegacyGroup& group) {
        return !group.entries.empty() && group.type == option->BbsDeviceType() &&
               LegacyGroupMatchesOption(*option, group, FirstDevice(group, bbs));
      });
      if (group == groups.end()) continue;
      ReviseDisabledEntries(*group, bbs);
      option->legacyGroupOffset = value.size();
      option->legacyDevices.clear();
      for (const uint16_t entry : group->entries) {
        const uint16_t index = LegacyGroup::BbsIndex(entry);
        option->legacyDevices.push_back({index, DescribeLegacyDevice(bbs, index)});
      }
      group->AppendTo(value);
      groups.erase(group);
      ++paired;
    }
    kept.push_back(number);
  }
  order = kept;
  return value;
}

// The current group as it is being edited, and the position in it that a byte offset of the variable names.
struct PriorityQuestion {
  Bytes value;
  size_t entriesOffset;
  std::vector<uint16_t> entries;
  size_t position;
};

std::optional<PriorityQuestion> FindPriorityQuestion(size_t offset) {
  const BootOptionRecord* option = CurrentBbsGroup();
  if (!option) return std::nullopt;
  Bytes value = SetupVarReadCachedOrStored(SETUP_VAR_LEGACY_DEV_ORDER);
  std::optional<LegacyGroup> group = ParseLegacyGroup(value, option->legacyGroupOffset);
  const size_t first = option->legacyGroupOffset + LegacyGroup::kHeaderSize;
  if (!group || offset < first || offset >= option->legacyGroupOffset + group->Size()) return std::nullopt;
  return PriorityQuestion{std::move(value), first, std::move(group->entries), (offset - first) / sizeof(uint16_t)};
}

}  // namespace

EFI_STATUS BuildLegacyBootGroups() {
  const std::optional<BbsInfo> bbs = GetBbsInfo();
  if (!bbs) return EFI_NOT_FOUND;
  uint32_t attributes = 0;
  const std::optional<Bytes> stored = ReadVariable(kLegacyDevOrder, &attributes);
  OptionOrder order = ReadBootOrder();
  uint16_t paired = 0;
  if (stored && !order.empty()) {
    std::optional groups = ParseLegacyDevOrder(*stored);
    if (!groups) return EFI_VOLUME_CORRUPTED;
    const Bytes value = PairOptionsWithGroups(order, std::move(*groups), *bbs, paired);
    if (value != *stored) WriteVariable(kLegacyDevOrder, attributes, value);
    WriteBootOrder(order);
  }
  WriteVariableAs({u"LegacyDev", kLegacyDevOrderGuid}, kVolatileBootOnly, paired);
  return WriteVariableAs({u"LegacyGroup", kLegacyDevOrderGuid}, kVolatileBootOnly, uint16_t{0});
}

std::u16string GetLegacyGroupDisplayName(const BootOptionRecord& option) {
  const std::optional<LegacyGroup> group =
      ParseLegacyGroup(SetupVarReadCachedOrStored(SETUP_VAR_LEGACY_DEV_ORDER), option.legacyGroupOffset);
  if (!group || group->entries.empty()) return option.description;
  if (LegacyGroup::IsDisabled(group->entries.front())) return u"Disabled in BBS Order";
  const auto device = std::ranges::find(option.legacyDevices, group->entries.front(), &LegacyDeviceEntry::bbsIndex);
  return device == option.legacyDevices.end() ? option.description : device->name;
}

BootOptionRecord* CurrentBbsGroup() { return currentGroupNumber ? FindBootOption(*currentGroupNumber) : nullptr; }

void SelectBbsGroup(size_t n) {
  for (const BootOptionRecord& option : BootOptionTable.boot) {
    if (option.IsLegacyGroup() && n-- == 0) currentGroupNumber = option.number;
  }
}

void PublishBbsGroupSize() {
  const BootOptionRecord* group = CurrentBbsGroup();
  if (group) SetupVarCacheWriteNumber(SETUP_VAR_LEGACY_DEVICE_COUNT, 0, sizeof(uint16_t), group->legacyDevices.size());
}

std::optional<std::vector<uint8_t>> SetBbsPriorityEntry(uint16_t value, size_t offset) {
  std::optional<PriorityQuestion> question = FindPriorityQuestion(offset);
  if (!question) return std::nullopt;
  MoveOrderEntry(question->entries, question->position, value, BootOrderDisabledValue);
  std::ranges::copy(ElementBytes(question->entries), question->value.begin() + question->entriesOffset);
  return std::move(question->value);
}

std::optional<uint16_t> GetBbsPriorityValue(const ControlRecord& control, bool up) {
  const std::optional<PriorityQuestion> question = FindPriorityQuestion(IfrGetStorageOffset(control));
  if (!question) return std::nullopt;
  const std::vector<uint16_t>& entries = question->entries;
  const uint16_t current = entries[question->position];
  const size_t neighbour = up ? question->position - 1 : question->position + 1;
  if (current == BootOrderDisabledValue || neighbour >= entries.size()) return current;
  return entries[neighbour] == BootOrderDisabledValue ? current : entries[neighbour];
}

EFI_STATUS SortLegacyDevOrderByBootOrder(std::vector<uint8_t>& value) {
  const OptionOrder order = ReadBootOrder();
  if (!GetBbsInfo() || order.empty()) return EFI_NOT_FOUND;
  const std::optional groups = ParseLegacyDevOrder(value);
  if (!groups) return EFI_VOLUME_CORRUPTED;

  // The offsets must not move unless the value does.
  const bool complete = std::ranges::all_of(order, FindBootOption);
  Bytes sorted;
  for (const uint16_t number : order) {
    BootOptionRecord* option = FindBootOption(number);
    if (!option) break;
    if (option->legacyDevices.empty()) continue;
    const auto group = std::ranges::find_if(*groups, [&](const LegacyGroup& group) {
      return group.type == option->BbsDeviceType() &&
             std::ranges::count(group.entries, option->legacyDevices.front().bbsIndex, LegacyGroup::BbsIndex);
    });
    if (group == groups->end()) continue;
    if (complete) option->legacyGroupOffset = sorted.size();
    group->AppendTo(sorted);
  }
  if (sorted != ReadLegacyDevOrder()) SignalProtocolGuid(BOOT_ORDER_CHANGED_SIGNAL_GUID);
  if (complete) value = sorted;
  return EFI_SUCCESS;
}

std::optional<std::vector<uint8_t>> BuildDefaultLegacyDevOrder(std::span<const uint8_t> defaults) {
  const std::optional<BbsInfo> bbs = GetBbsInfo();
  const Bytes stored = ReadLegacyDevOrder();
  const std::optional storedGroups = ParseLegacyDevOrder(stored);
  const std::optional defaultGroups = ParseLegacyDevOrder(defaults);
  if (!bbs || stored.empty() || stored.size() != defaults.size() || !storedGroups || !defaultGroups)
    return std::nullopt;

  // USB sticks and internal disks form two groups of the same type.
  const auto isUsbDisk = [&](const LegacyGroup& group) {
    return group.type == BBS_HARDDISK && IsUsbDevicePath(FirstDevice(group, *bbs));
  };
  Bytes value;
  for (const LegacyGroup& group : *storedGroups) {
    const auto counterpart = std::ranges::find_if(*defaultGroups, [&](const LegacyGroup& candidate) {
      return candidate.type == group.type && isUsbDisk(candidate) == isUsbDisk(group);
    });
    if (counterpart != defaultGroups->end()) counterpart->AppendTo(value);
  }
  return value.size() == stored.size() ? value : stored;
}
