#include "post/boot/order_storage.h"

#include <algorithm>

#include "engine/vars/cache.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/setup_signals.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"
#include "post/boot/legacy_bios.h"
#include "post/boot/legacy_dev_order.h"

namespace {

struct OptionList {
  std::vector<BootOptionRecord>& options;
  uint16_t disabled;
  const char16_t* optionName;
  const char16_t* orderName;
};

OptionList ListOf(uint32_t index) {
  if (index == SETUP_VAR_BOOT_ORDER) return {BootOptionTable.boot, BootOrderDisabledValue, u"Boot%04X", u"BootOrder"};
  return {BootOptionTable.driver, DriverOrderDisabledValue, u"Driver%04X", u"DriverOrder"};
}

// Setup neither shows nor changes whether a hidden option is active.
bool IsSwitchedOff(const BootOptionRecord& option) { return !option.IsActive() && !option.IsHidden(); }

void MarkDisabledLegacyDevices(Bytes& order) {
  Bytes marked;
  while (std::optional<LegacyGroup> group = ParseLegacyGroup(order, marked.size())) {
    std::ranges::replace_if(group->entries, LegacyGroup::IsDisabled, BootOrderDisabledValue);
    group->AppendTo(marked);
  }
  std::ranges::copy(marked, order.begin());
}

EFI_STATUS WriteActiveFlag(const OptionList& list, const BootOptionRecord& option) {
  const std::u16string name = Format(list.optionName, option.number);
  const VariableId id{name.c_str(), EFI_GLOBAL_VARIABLE};
  std::optional<Bytes> value = ReadVariable(id);
  if (!value || value->size() < sizeof option.attributes || ReadAt<uint32_t>(*value) == option.attributes)
    return EFI_SUCCESS;
  std::ranges::copy(BytesOf(option.attributes), value->begin());
  return WriteVariable(id, kNonVolatileRuntime, *value);
}

EFI_STATUS SaveOptionOrder(uint32_t index, ByteView cached) {
  const OptionList list = ListOf(index);
  OptionOrder order = DecodeOrder(cached);
  // One without the other means that the order was never read, or that the options were never scanned.
  if (order.empty() != list.options.empty()) return EFI_SUCCESS;

  EFI_STATUS result = EFI_SUCCESS;
  for (BootOptionRecord& option : list.options) {
    if (option.IsHidden()) continue;
    option.attributes &= ~LOAD_OPTION_ACTIVE;
    if (std::ranges::count(order, option.number)) option.attributes |= LOAD_OPTION_ACTIVE;
    if (const EFI_STATUS status = WriteActiveFlag(list, option); EFI_ERROR(status)) result = status;
    const auto place = IsSwitchedOff(option) ? std::ranges::find(order, list.disabled) : order.end();
    if (place != order.end()) *place = option.number;
  }

  const VariableId id{list.orderName, EFI_GLOBAL_VARIABLE};
  const Bytes value = EncodeOrder(order);
  if (ReadVariable(id).value_or(Bytes()) == value) return result;
  if (index == SETUP_VAR_BOOT_ORDER) SignalProtocolGuid(BOOT_ORDER_CHANGED_SIGNAL_GUID);
  const EFI_STATUS status = WriteVariable(id, kNonVolatileRuntime, value);
  return EFI_ERROR(status) ? status : result;
}

// Each device that the group lacks takes a disabled place, and its path joins `disabledPaths`.
void FillDisabledPlaces(LegacyGroup& group, const BootOptionRecord& option, Bytes& disabledPaths) {
  const std::optional<BbsInfo> bbs = GetBbsInfo();
  for (const LegacyDeviceEntry& device : option.legacyDevices) {
    const auto place = std::ranges::find(group.entries, BootOrderDisabledValue);
    if (place == group.entries.end() || std::ranges::count(group.entries, device.bbsIndex)) continue;
    *place = device.bbsIndex | LegacyGroup::kDisabled;
    if (bbs) Append(disabledPaths, DevicePathOfHandle(bbs->Handle(device.bbsIndex)));
  }
}

// The groups follow the boot order, which is saved first.
EFI_STATUS SaveLegacyDevOrder(Bytes& cached) {
  std::vector<std::pair<BootOptionRecord*, LegacyGroup>> groups;
  for (uint16_t number : ReadBootOrder()) {
    BootOptionRecord* option = FindBootOption(number);
    if (!option || !option->IsLegacyGroup()) continue;
    const std::optional<LegacyGroup> group = ParseLegacyGroup(cached, option->legacyGroupOffset);
    if (!group) return EFI_SUCCESS;  // The cached value is damaged; the stored one is left as it is.
    groups.emplace_back(option, *group);
  }
  if (groups.empty()) return EFI_SUCCESS;

  Bytes value;
  Bytes disabledPaths;
  cached.clear();
  for (auto& [option, group] : groups) {
    option->legacyGroupOffset = cached.size();
    group.AppendTo(cached);
    FillDisabledPlaces(group, *option, disabledPaths);
    group.AppendTo(value);
  }

  const VariableId id{kLegacyDevOrderName, kLegacyDevOrderGuid};
  uint32_t attributes = 0;
  const std::optional<Bytes> stored = ReadVariable(id, &attributes);
  if (stored && stored != value) SignalProtocolGuid(BOOT_ORDER_CHANGED_SIGNAL_GUID);
  const EFI_STATUS orderStatus = WriteVariable(id, stored ? attributes : kNonVolatileRuntime, value);
  const EFI_STATUS pathsStatus =
      WriteVariable({kDisabledDevsName, kBootManagerGuid}, kNonVolatileBootOnly, disabledPaths);
  // With no paths, the write deletes a variable that need not exist.
  return EFI_ERROR(orderStatus) || pathsStatus == EFI_NOT_FOUND ? orderStatus : pathsStatus;
}

}  // namespace

void MarkDisabledOrderEntries(uint32_t index, Bytes& order) {
  if (index == SETUP_VAR_LEGACY_DEV_ORDER) return MarkDisabledLegacyDevices(order);
  const OptionList list = ListOf(index);
  OptionOrder numbers = DecodeOrder(order);
  for (const BootOptionRecord& option : list.options) {
    if (IsSwitchedOff(option)) std::ranges::replace(numbers, option.number, list.disabled);
  }
  order = EncodeOrder(numbers);
}

EFI_STATUS SaveOrder(uint32_t index, Bytes& cached) {
  return index == SETUP_VAR_LEGACY_DEV_ORDER ? SaveLegacyDevOrder(cached) : SaveOptionOrder(index, cached);
}
