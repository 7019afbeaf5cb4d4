#include "post/boot/boot_order.h"

#include "engine/vars/cache.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/post_manager.h"
#include "post/boot/boot_menu.h"
#include "post/boot/legacy_dev_order.h"
#include "post/boot/legacy_groups.h"

namespace {

constexpr VariableId kBootOrder{u"BootOrder", EFI_GLOBAL_VARIABLE};
constexpr VariableId kDriverOrder{u"DriverOrder", EFI_GLOBAL_VARIABLE};
// These tell the forms how many options there are.
constexpr VariableId kBootOptionCount{u"BootManager", kBootManagerGuid};
constexpr VariableId kDriverOptionCount{u"DriverManager", "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid};

OptionOrder ReadOrder(const VariableId& id) { return DecodeOrder(ReadVariable(id).value_or(Bytes{})); }

// This runs at every boot, and flash wears.
EFI_STATUS WriteOrder(const VariableId& id, std::span<const uint16_t> order) {
  if (ReadVariable(id).value_or(Bytes{}) == EncodeOrder(order)) return EFI_SUCCESS;
  return WriteVariable(id, kNonVolatileRuntime, ElementBytes(order));
}

void RebuildOrder(const VariableId& id, const VariableId& countId, const std::vector<BootOptionRecord>& options) {
  OptionOrder order;
  const auto add = [&](const BootOptionRecord& option, bool active) {
    if (option.IsActive() == active && !std::ranges::count(order, option.number)) order.push_back(option.number);
  };
  for (const uint16_t number : ReadOrder(id)) {
    const auto option = std::ranges::find(options, number, &BootOptionRecord::number);
    if (option != options.end()) add(*option, true);
  }
  for (const bool active : {true, false}) {
    for (const BootOptionRecord& option : options) add(option, active);
  }
  WriteOrder(id, order);
  WriteVariableAs(countId, kVolatileBootOnly, static_cast<uint16_t>(options.size()));
}

std::optional<Bytes> SetOrderEntry(uint32_t variable, size_t count, uint16_t disabled, uint16_t value, size_t offset) {
  OptionOrder order = DecodeOrder(SetupVarReadCachedOrStored(variable));
  order.resize(count, disabled);
  if (!MoveOrderEntry(order, offset / sizeof(uint16_t), value, disabled)) return std::nullopt;
  return EncodeOrder(order);
}

EFI_STATUS RemoveOption(std::vector<BootOptionRecord>& options, uint16_t number, uint32_t orderVariable,
                        uint32_t countVariable) {
  const auto option = std::ranges::find(options, number, &BootOptionRecord::number);
  if (option == options.end()) return EFI_NOT_FOUND;
  if (option->IsLegacyGroup()) return EFI_UNSUPPORTED;
  OptionOrder order = DecodeOrder(SetupVarCacheCopy(orderVariable));
  if (order.empty()) return EFI_NOT_FOUND;

  options.erase(option);
  std::erase(order, number);
  order.resize(std::min(order.size(), options.size()));
  ReplaceCacheEntry(CurrentValueCache, orderVariable, EncodeOrder(order));
  return SetupVarCacheWriteNumber(countVariable, 0, sizeof(uint16_t), options.size());
}

}  // namespace

OptionOrder DecodeOrder(std::span<const uint8_t> value) { return ReadArray<uint16_t>(value); }

std::vector<uint8_t> EncodeOrder(std::span<const uint16_t> order) { return CopyOf(ElementBytes(order)); }

OptionOrder ReadBootOrder() { return ReadOrder(kBootOrder); }

EFI_STATUS WriteBootOrder(std::span<const uint16_t> order) { return WriteOrder(kBootOrder, order); }

void RebuildBootOrder() {
  RebuildOrder(kBootOrder, kBootOptionCount, BootOptionTable.boot);
  BuildLegacyBootGroups();
  SetupVarCacheReload(SETUP_VAR_BOOT_ORDER);
  SetupVarCacheReload(SETUP_VAR_LEGACY_DEV_ORDER);
  PublishBootMenuCount();
}

void RebuildDriverOrder() {
  RebuildOrder(kDriverOrder, kDriverOptionCount, BootOptionTable.driver);
  SetupVarCacheReload(SETUP_VAR_DRIVER_ORDER);
}

bool MoveOrderEntry(std::span<uint16_t> order, size_t position, uint16_t value, uint16_t disabled) {
  if (position >= order.size()) return false;
  const auto place = order.begin() + position;
  const auto holder = std::ranges::find(order, value);
  if (value == *place) return true;

  if (value == disabled) {
    *place = disabled;
    std::rotate(place, place + 1, order.end());
  } else if (*place != disabled) {
    if (holder != order.end()) *holder = *place;
    *place = value;
  } else if (holder != order.end()) {
    std::rotate(holder, holder + 1, std::find(holder, order.end(), disabled));
  } else {
    *std::ranges::find(order, disabled) = value;
  }
  return true;
}

std::optional<std::vector<uint8_t>> SetBootOrderEntry(uint16_t value, size_t offset) {
  return SetOrderEntry(SETUP_VAR_BOOT_ORDER, BootOptionTable.boot.size(), BootOrderDisabledValue, value, offset);
}

std::optional<std::vector<uint8_t>> SetDriverOrderEntry(uint16_t value, size_t offset) {
  return SetOrderEntry(SETUP_VAR_DRIVER_ORDER, BootOptionTable.driver.size(), DriverOrderDisabledValue, value, offset);
}

EFI_STATUS DeleteBootOption(uint16_t number) {
  auto* manager = LocateProtocol<PostManagerProtocol>();
  if (!manager) return EFI_NOT_FOUND;
  RETURN_IF_ERROR(RemoveOption(BootOptionTable.boot, number, SETUP_VAR_BOOT_ORDER, SETUP_VAR_BOOT_OPTION_COUNT));
  RETURN_IF_ERROR(SetupVarCacheWriteNumber(SETUP_VAR_BOOT_MENU_COUNT, 0, sizeof(uint16_t), CountBootMenuEntries()));
  return manager->DisplayMessageBox(u"SUCCESS", u"Boot Option Deleted Successfully", MESSAGE_BOX_OK, nullptr);
}

EFI_STATUS DeleteDriverOption(uint16_t number) {
  auto* manager = LocateProtocol<PostManagerProtocol>();
  if (!manager) return EFI_NOT_FOUND;
  RETURN_IF_ERROR(RemoveOption(BootOptionTable.driver, number, SETUP_VAR_DRIVER_ORDER, SETUP_VAR_DRIVER_OPTION_COUNT));
  return manager->DisplayMessageBox(u"SUCCESS", u"Driver Deleted Successfully", MESSAGE_BOX_OK, nullptr);
}
