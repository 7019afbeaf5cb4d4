// The older IPv4 configuration protocol, which OVMF no longer offers, on every controller of the network stack.
// Callers find the controllers that can be configured through it, and it reports the interface's addressing as the
// stack's own configuration has made it.

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "board/entries.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/uefi/network.h"

namespace board {
namespace {

struct Ip4Config {
  EFI_IP4_CONFIG_PROTOCOL protocol;  // First, so that the interface leads to its instance.
  EFI_HANDLE handle = nullptr;
  EFI_IP4_CONFIG2_PROTOCOL* stack = nullptr;
  EFI_EVENT done = nullptr;
  EFI_EVENT reconfigure = nullptr;
  Event changed;
  Event poll;
  bool started = false;
  bool configured = false;
  EFI_IPv4_ADDRESS address{}, mask{};  // as last reported
};

// The stack does not announce every way in which its interface gets an address (one set by hand completes after its
// duplicate check without a notice), so a started instance also looks now and then.
constexpr uint64_t kPollInterval = Milliseconds(500);

std::vector<std::unique_ptr<Ip4Config>> instances;
Event stackArrival;

Ip4Config& InstanceOf(EFI_IP4_CONFIG_PROTOCOL* self) { return *reinterpret_cast<Ip4Config*>(self); }

// The interface's addressing; the route table stays with the stack.
std::optional<EFI_IP4_CONFIG2_INTERFACE_INFO> Interface(Ip4Config& instance, std::vector<uint8_t>& storage) {
  size_t size = 0;
  EFI_STATUS status = instance.stack->GetData(instance.stack, Ip4Config2DataTypeInterfaceInfo, &size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL || size < sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO)) return std::nullopt;
  storage.assign(size, 0);
  status = instance.stack->GetData(instance.stack, Ip4Config2DataTypeInterfaceInfo, &size, storage.data());
  if (EFI_ERROR(status)) return std::nullopt;
  EFI_IP4_CONFIG2_INTERFACE_INFO info;
  std::memcpy(&info, storage.data(), sizeof(info));
  return info;
}

bool HasAddress(const EFI_IP4_CONFIG2_INTERFACE_INFO& info) {
  const uint8_t* address = info.StationAddress.Addr;
  return (address[0] | address[1] | address[2] | address[3]) != 0;
}

bool operator==(const EFI_IPv4_ADDRESS& a, const EFI_IPv4_ADDRESS& b) { return std::memcmp(a.Addr, b.Addr, 4) == 0; }

// The stack's interface may have changed: the first address completes the start, a later different one is a
// reconfiguration.
void Changed(EFI_EVENT, void* context) {
  auto& instance = *static_cast<Ip4Config*>(context);
  std::vector<uint8_t> storage;
  const auto info = Interface(instance, storage);
  if (!instance.started || !info || !HasAddress(*info)) return;
  if (instance.configured && info->StationAddress == instance.address && info->SubnetMask == instance.mask) return;
  gBS->SignalEvent(instance.configured ? instance.reconfigure : instance.done);
  instance.configured = true;
  instance.address = info->StationAddress;
  instance.mask = info->SubnetMask;
}

EFI_STATUS Start(EFI_IP4_CONFIG_PROTOCOL* self, EFI_EVENT done, EFI_EVENT reconfigure) {
  if (!self || !done || !reconfigure) return EFI_INVALID_PARAMETER;
  Ip4Config& instance = InstanceOf(self);
  if (instance.started) return EFI_ALREADY_STARTED;
  EFI_STATUS status = instance.changed.Create(EVT_NOTIFY_SIGNAL, Changed, &instance);
  if (!EFI_ERROR(status))
    status =
        instance.stack->RegisterDataNotify(instance.stack, Ip4Config2DataTypeInterfaceInfo, instance.changed.Get());
  if (!EFI_ERROR(status)) status = instance.poll.StartTimer(TimerPeriodic, kPollInterval, Changed, &instance);
  if (EFI_ERROR(status)) {
    if (instance.changed.Get())
      instance.stack->UnregisterDataNotify(instance.stack, Ip4Config2DataTypeInterfaceInfo, instance.changed.Get());
    instance.changed.Close();
    instance.poll.Close();
    return status;
  }
  instance.done = done;
  instance.reconfigure = reconfigure;
  instance.started = true;
  instance.configured = false;
  Changed(nullptr, &instance);
  return EFI_SUCCESS;
}

EFI_STATUS Stop(EFI_IP4_CONFIG_PROTOCOL* self) {
  if (!self) return EFI_INVALID_PARAMETER;
  Ip4Config& instance = InstanceOf(self);
  if (!instance.started) return EFI_NOT_STARTED;
  instance.stack->UnregisterDataNotify(instance.stack, Ip4Config2DataTypeInterfaceInfo, instance.changed.Get());
  instance.changed.Close();
  instance.poll.Close();
  instance.started = instance.configured = false;
  instance.done = instance.reconfigure = nullptr;
  return EFI_SUCCESS;
}

// The addressing followed by its route table, to which RouteTable points.
EFI_STATUS GetData(EFI_IP4_CONFIG_PROTOCOL* self, size_t* size, EFI_IP4_IPCONFIG_DATA* data) {
  if (!self || !size) return EFI_INVALID_PARAMETER;
  Ip4Config& instance = InstanceOf(self);
  if (!instance.started) return EFI_NOT_STARTED;
  Changed(nullptr, &instance);
  std::vector<uint8_t> storage;
  const auto info = Interface(instance, storage);
  if (!info || !HasAddress(*info) || !instance.configured) return EFI_NOT_READY;
  const size_t routes = info->RouteTable ? info->RouteTableSize : 0;
  const size_t needed = sizeof(EFI_IP4_IPCONFIG_DATA) + routes * sizeof(EFI_IP4_ROUTE_TABLE);
  if (*size < needed || !data) {
    *size = needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  *size = needed;
  auto* table = reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(data + 1);
  if (routes) std::memcpy(table, info->RouteTable, routes * sizeof(EFI_IP4_ROUTE_TABLE));
  data->StationAddress = info->StationAddress;
  data->SubnetMask = info->SubnetMask;
  data->RouteTableSize = static_cast<uint32_t>(routes);
  data->RouteTable = routes ? table : nullptr;
  return EFI_SUCCESS;
}

void Offer(EFI_HANDLE handle) {
  for (const auto& instance : instances)
    if (instance->handle == handle) return;
  auto* stack = HandleProtocol<EFI_IP4_CONFIG2_PROTOCOL>(handle);
  if (!stack || HandleProtocol<EFI_IP4_CONFIG_PROTOCOL>(handle)) return;
  auto instance = std::make_unique<Ip4Config>();
  instance->protocol = {Start, Stop, GetData};
  instance->handle = handle;
  instance->stack = stack;
  EFI_HANDLE target = handle;
  if (!EFI_ERROR(InstallProtocol(target, &instance->protocol))) instances.push_back(std::move(instance));
}

void OfferAll(EFI_EVENT, void*) {
  for (EFI_HANDLE handle : LocateHandles<EFI_IP4_CONFIG2_PROTOCOL>()) Offer(handle);
}

}  // namespace

EFI_STATUS Ip4ConfigEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const EFI_STATUS status = stackArrival.NotifyOnProtocol(EFI_IP4_CONFIG2_PROTOCOL::kGuid, OfferAll);
  if (EFI_ERROR(status)) return status;
  stackArrival.Signal();
  return EFI_SUCCESS;
}

}  // namespace board
