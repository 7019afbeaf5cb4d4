#include "board/forms/stores.h"

#include "generated/board_forms.h"
#include "platform/base/event.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/uefi/driver_model.h"

namespace board {
namespace {

using forms::Inventory;
using forms::Readings;

constexpr VariableId kStandardDefaults{u"StdDefaults", "4599D26F-1A11-49B8-B91F-858745CFF824"_guid};

Readings readings{};

// An operating system may have left a variable of that name with other attributes, which a plain write cannot change.
EFI_STATUS Recreate(const VariableId& id, uint32_t attributes, ByteView data) {
  DeleteVariable(id);
  return WriteVariable(id, attributes, data);
}

void Complete(const forms::StoreDefaults& store) {
  Bytes data;
  uint32_t attributes = store.attributes;
  ReadVariable(store.id, data, &attributes);
  // Setup mends a short password record itself.
  const bool isWhole =
      store.id.guid == forms::Passwords::kId.guid ? !data.empty() : data.size() >= store.defaults.size();
  if (isWhole) return;
  Append(data, store.defaults.subspan(data.size()));
  WriteVariable(store.id, attributes, data);
}

bool IsAbout(const char16_t* configuration, const VariableId& store) {
  std::u16string header = u"guid=";
  for (const uint8_t byte : BytesOf(store.guid)) header += Format(u"%02x", byte);
  header += u"&name=";
  for (const char16_t character : std::u16string_view(store.name)) header += Format(u"%04x", character);
  return configuration && ToAsciiLower(configuration).starts_with(header + u'&');
}

Inventory ReadInventory() { return ReadVariableAs<Inventory>(Inventory::kId).value_or(Inventory{}); }

EFI_STATUS BlockToConfig(const char16_t* request, ByteView block, const char16_t** progress, char16_t** results) {
  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  return routing->BlockToConfig(routing, request, block.data(), block.size(), results, progress);
}

}  // namespace

EFI_STATUS PrepareStores() {
  static Event clock;
  RETURN_IF_ERROR(
      clock.StartTimer(TimerPeriodic, Seconds(1), [](EFI_EVENT, void*) { readings.uptime = readings.uptime + 1; }));
  // With a full variable store the forms are still worth having, so failed writes are not fatal.
  std::ranges::for_each(forms::kStoreDefaults, Complete);
  Recreate(kStandardDefaults, kVolatileBootOnly, forms::kDefaultStore);
  return EFI_SUCCESS;
}

void PublishHealthDriverCount() {
  const forms::HealthDrivers drivers{static_cast<uint16_t>(LocateHandles<EFI_DRIVER_HEALTH_PROTOCOL>().size())};
  Recreate(drivers.kId, drivers.kAttributes, BytesOf(drivers));
}

EFI_STATUS ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* request, const char16_t** progress,
                         char16_t** results) {
  *progress = request;
  if (IsAbout(request, Inventory::kId)) return BlockToConfig(request, BytesOf(ReadInventory()), progress, results);
  if (IsAbout(request, Readings::kId)) return BlockToConfig(request, BytesOf(readings), progress, results);
  return EFI_NOT_FOUND;
}

EFI_STATUS RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* configuration,
                       const char16_t** progress) {
  *progress = configuration;
  if (!IsAbout(configuration, Inventory::kId)) return EFI_NOT_FOUND;
  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  Inventory inventory = ReadInventory();
  size_t size = sizeof inventory;
  RETURN_IF_ERROR(routing->ConfigToBlock(routing, configuration, MutableBytesOf(inventory).data(), &size, progress));
  return WriteVariableAs(Inventory::kId, Inventory::kAttributes, inventory);
}

}  // namespace board
