// The handle database, and the driver model on top of it.

#include <cstdarg>
#include <list>

#include "platform/base/device_path.h"
#include "platform/base/event.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/uefi/driver_model.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// One protocol on one handle. A handle has no record of its own: it lives as long as some
// installation names it.
struct Installation {
  EFI_HANDLE handle;
  EFI_GUID protocol;
  void* instance;
  uint64_t serial;
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> opens;
};

// A registration for notices about one protocol. Callers get its address as the key, which
// std::list keeps valid as others come and go.
struct Notification {
  EFI_GUID protocol;
  EFI_EVENT event;
  // The serial of the newest installation handed out under this key. Serials start at 1, so with 0
  // the installations older than the registration count as unseen.
  uint64_t lastSeen = 0;
};

// A handle is a serial number above kFirstHandle, so a made-up one can be told from one that has gone.
constexpr uintptr_t kFirstHandle = 0x48000000;

struct Database {
  std::list<Installation> installations;  // Oldest first.
  std::list<Notification> notifications;
  uintptr_t nextHandle = kFirstHandle;
  uint64_t lastSerial = 0;
};

Database& State() { return Immortal<Database>(); }

// Tells three cases apart. With nextHandle at 0x48000003, 0x48000005 was never issued and ends the
// test; 0x48000001 is live while it has a protocol and gives false once the last is gone, as null
// does.
bool IsLive(EFI_HANDLE handle) {
  const auto number = reinterpret_cast<uintptr_t>(handle);
  if (handle && (number < kFirstHandle || number >= State().nextHandle))
    Violation("use of something that never was a handle");
  return std::ranges::count(State().installations, handle, &Installation::handle) != 0;
}

// There is one match at most, since Install refuses a protocol the handle already has. The pointer
// holds until that installation is removed.
Installation* Find(EFI_HANDLE handle, const EFI_GUID& protocol) {
  for (Installation& installation : State().installations) {
    if (installation.handle == handle && installation.protocol == protocol) return &installation;
  }
  return nullptr;
}

// The list is in order of serials, so the first one past lastSeen is the oldest unseen. This does
// not advance lastSeen; TakeUnseen does.
Installation* NextUnseen(void* registration) {
  auto& notification = *static_cast<Notification*>(registration);
  for (Installation& installation : State().installations) {
    if (installation.protocol == notification.protocol && installation.serial > notification.lastSeen)
      return &installation;
  }
  return nullptr;
}

// Gives the caller a pool copy that it then owns, so later changes to the database do not reach
// it.
template <typename T>
EFI_STATUS HandOver(const std::vector<T>& items, T** buffer, size_t* count) {
  *buffer = static_cast<T*>(PoolCopy(ElementBytes(items)));
  *count = items.size();
  return EFI_SUCCESS;
}

EFI_STATUS Install(EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE, void* instance) {
  RequireTplAtMost(TPL_NOTIFY, "InstallProtocolInterface");
  if (!handle || !protocol || (*handle && (!IsLive(*handle) || Find(*handle, *protocol)))) return EFI_INVALID_PARAMETER;
  if (!*handle) *handle = reinterpret_cast<EFI_HANDLE>(State().nextHandle++);
  State().installations.push_back({*handle, *protocol, instance, ++State().lastSerial, {}});
  // Notify functions run at TPL_NOTIFY at most, so none can start until this scope ends. Otherwise
  // one could close its event and remove the very notification the loop stands on.
  const ScopedTpl notifyAfterwards(TPL_NOTIFY);
  for (const Notification& notification : State().notifications) {
    if (notification.protocol == *protocol) gBS->SignalEvent(notification.event);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Uninstall(EFI_HANDLE handle, const EFI_GUID* protocol, void* instance) {
  RequireTplAtMost(TPL_NOTIFY, "UninstallProtocolInterface");
  if (!protocol || !IsLive(handle)) return EFI_INVALID_PARAMETER;
  const Installation* found = Find(handle, *protocol);
  if (!found || found->instance != instance) return EFI_NOT_FOUND;
  // Takes the record of its opens along. If this was the handle's last protocol, the handle is
  // gone, and its number is not issued again.
  State().installations.remove_if([&](const Installation& installation) { return &installation == found; });
  return EFI_SUCCESS;
}

// Swaps the instance by removing and installing anew, so registrations see it as unseen and its
// opens start out empty. If the old instance does not match, the status comes from Uninstall and
// the protocol stays as it was.
EFI_STATUS Reinstall(EFI_HANDLE handle, const EFI_GUID* protocol, void* oldInstance, void* newInstance) {
  RequireTplAtMost(TPL_NOTIFY, "ReinstallProtocolInterface");
  // The placeholder keeps the handle alive while its only protocol is away.
  constexpr EFI_GUID kPlaceholder{};
  if (!IsLive(handle)) return EFI_INVALID_PARAMETER;
  Install(&handle, &kPlaceholder, EFI_NATIVE_INTERFACE, nullptr);
  // Held until the placeholder is off again, so notify functions see the finished swap.
  const ScopedTpl notifyAfterwards(TPL_NOTIFY);
  EFI_STATUS status = Uninstall(handle, protocol, oldInstance);
  if (!EFI_ERROR(status)) status = Install(&handle, protocol, EFI_NATIVE_INTERFACE, newInstance);
  Uninstall(handle, &kPlaceholder, nullptr);
  return status;
}

template <typename Operation>
EFI_STATUS ForEachPair(va_list pairs, Operation operation) {
  // Spans all pairs, so a notify function for the first protocol finds the others in place as
  // well.
  const ScopedTpl notifyAfterwards(TPL_NOTIFY);
  while (const auto* protocol = va_arg(pairs, const EFI_GUID*))
    RETURN_IF_ERROR(operation(protocol, va_arg(pairs, void*)));
  return EFI_SUCCESS;
}

EFI_STATUS InstallMultiple(EFI_HANDLE* handle, ...) {
  va_list pairs;
  va_start(pairs, handle);
  // The same `handle` pointer serves each pair: if it points to null, the first pair creates the
  // handle and the rest join it.
  const EFI_STATUS status = ForEachPair(
      pairs, [&](auto* protocol, void* instance) { return Install(handle, protocol, EFI_NATIVE_INTERFACE, instance); });
  va_end(pairs);
  return status;
}

EFI_STATUS UninstallMultiple(EFI_HANDLE handle, ...) {
  va_list pairs;
  va_start(pairs, handle);
  const EFI_STATUS status =
      ForEachPair(pairs, [&](auto* protocol, void* instance) { return Uninstall(handle, protocol, instance); });
  va_end(pairs);
  return status;
}

// Finds the interface and keeps account of who uses it. For a protocol that driver A has open by
// driver, a second identical open gives EFI_ALREADY_STARTED and one by driver B EFI_ACCESS_DENIED;
// opens that do not both carry that attribute coexist.
EFI_STATUS Open(EFI_HANDLE handle, const EFI_GUID* protocol, void** instance, EFI_HANDLE agent, EFI_HANDLE controller,
                uint32_t attributes) {
  RequireTplAtMost(TPL_NOTIFY, "OpenProtocol");
  if (!protocol || !IsLive(handle)) return EFI_INVALID_PARAMETER;
  Installation* found = Find(handle, *protocol);
  // A mere test leaves `instance` alone, so it may be null there.
  if (attributes != EFI_OPEN_PROTOCOL_TEST_PROTOCOL) *instance = found ? found->instance : nullptr;
  if (!found) return EFI_UNSUPPORTED;
  for (auto& open : found->opens) {
    const bool same = open.AgentHandle == agent && open.ControllerHandle == controller && open.Attributes == attributes;
    if (attributes & open.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER)
      return same ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
    if (!same) continue;
    ++open.OpenCount;
    return EFI_SUCCESS;
  }
  // Opens without an agent, as HandleProtocol makes them, are not recorded and so never stand in a
  // driver's way.
  if (agent) found->opens.push_back({agent, controller, attributes, 1});
  return EFI_SUCCESS;
}

EFI_STATUS Close(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent, EFI_HANDLE controller) {
  RequireTplAtMost(TPL_NOTIFY, "CloseProtocol");
  if (!protocol || !IsLive(handle)) return EFI_INVALID_PARAMETER;
  Installation* found = Find(handle, *protocol);
  const auto matches = [&](const auto& open) {
    return open.AgentHandle == agent && open.ControllerHandle == controller;
  };
  // Erases the opens of this agent and controller whatever their attributes or count, so one close
  // undoes repeated opens.
  return found && std::erase_if(found->opens, matches) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS OpenInformation(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries,
                           size_t* count) {
  RequireTplAtMost(TPL_NOTIFY, "OpenProtocolInformation");
  const Installation* found = IsLive(handle) ? Find(handle, *protocol) : nullptr;
  return found ? HandOver(found->opens, entries, count) : EFI_NOT_FOUND;
}

EFI_STATUS ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** protocols, size_t* count) {
  RequireTplAtMost(TPL_NOTIFY, "ProtocolsPerHandle");
  if (!IsLive(handle)) return EFI_INVALID_PARAMETER;
  std::vector<EFI_GUID*> found;
  for (Installation& installation : State().installations) {
    // These pointers lead into the database and hold while the protocol stays installed; just the
    // array is a copy.
    if (installation.handle == handle) found.push_back(&installation.protocol);
  }
  return HandOver(found, protocols, count);
}

// Collects handles, oldest installation first, without marking anything as seen. A registration
// yields one handle at most. AllHandles needs the count because a handle appears once for each of
// its protocols, whereas a search by protocol cannot meet a handle twice.
std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* registration) {
  RequireTplAtMost(TPL_NOTIFY, "a protocol lookup");
  if (type == ByRegisterNotify) {
    const Installation* unseen = NextUnseen(registration);
    return unseen ? std::vector{unseen->handle} : std::vector<EFI_HANDLE>{};
  }
  std::vector<EFI_HANDLE> handles;
  for (const Installation& installation : State().installations) {
    const bool wanted =
        type == AllHandles ? std::ranges::count(handles, installation.handle) == 0 : installation.protocol == *protocol;
    if (wanted) handles.push_back(installation.handle);
  }
  return handles;
}

// Call only after a search with the same registration found something, since the result of
// NextUnseen is not checked.
void* TakeUnseen(void* registration) {
  const Installation* unseen = NextUnseen(registration);
  static_cast<Notification*>(registration)->lastSeen = unseen->serial;
  return unseen->instance;
}

EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* registration, size_t* size,
                        EFI_HANDLE* buffer) {
  const std::vector<EFI_HANDLE> handles = Search(type, protocol, registration);
  if (handles.empty()) return EFI_NOT_FOUND;
  // Returns before TakeUnseen when the buffer is too small, so the retry still finds the same
  // handle.
  RETURN_IF_ERROR(CopyOut(ElementBytes(handles), size, buffer));
  if (type == ByRegisterNotify) TakeUnseen(registration);
  return EFI_SUCCESS;
}

EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* registration, size_t* count,
                              EFI_HANDLE** buffer) {
  *count = 0;
  *buffer = nullptr;
  const std::vector<EFI_HANDLE> handles = Search(type, protocol, registration);
  if (handles.empty()) return EFI_NOT_FOUND;
  if (type == ByRegisterNotify) TakeUnseen(registration);
  return HandOver(handles, buffer, count);
}

EFI_STATUS Locate(const EFI_GUID* protocol, void* registration, void** instance) {
  if (!protocol || !instance) return EFI_INVALID_PARAMETER;
  *instance = nullptr;
  const std::vector<EFI_HANDLE> handles = Search(registration ? ByRegisterNotify : ByProtocol, protocol, registration);
  if (handles.empty()) return EFI_NOT_FOUND;
  *instance = registration ? TakeUnseen(registration) : Find(handles.front(), *protocol)->instance;
  return EFI_SUCCESS;
}

// Finds the handle whose path is the longest prefix of the one given. With handles at A and A/B, a
// path A/B/C gives the handle of A/B, and *path is moved on to C inside the caller's own buffer.
EFI_STATUS LocateDevicePath(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device) {
  RequireTplAtMost(TPL_NOTIFY, "LocateDevicePath");
  if (!protocol || !path || !*path) return EFI_INVALID_PARAMETER;
  const ByteView wanted = DevicePathBytes(*path);
  if (!IsValidDevicePath(wanted)) Violation("LocateDevicePath with a malformed path");
  std::optional<size_t> longest;
  for (EFI_HANDLE handle : Search(ByProtocol, protocol, nullptr)) {
    if (DevicePathOfHandle(handle).empty()) continue;
    const ByteView prefix = DevicePathPrefix(DevicePathOfHandle(handle));
    if (prefix.size() > wanted.size() || !std::ranges::equal(prefix, wanted.first(prefix.size()))) continue;
    if (longest && prefix.size() <= *longest) continue;
    longest = prefix.size();
    *device = handle;
  }
  if (!longest) return EFI_NOT_FOUND;
  *path = AsDevicePath(wanted.subspan(*longest));
  return EFI_SUCCESS;
}

// The opens of all protocols on `controller` that were made with `attribute`.
std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> OpensOf(EFI_HANDLE controller, uint32_t attribute) {
  // A copy, which lets callers start and stop drivers, and so change the opens, while they loop
  // over it.
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> opens;
  for (const Installation& installation : State().installations) {
    if (installation.handle != controller) continue;
    std::ranges::copy_if(installation.opens, std::back_inserter(opens),
                         [&](const auto& open) { return open.Attributes & attribute; });
  }
  return opens;
}

EFI_STATUS Connect(EFI_HANDLE controller, EFI_HANDLE*, const EFI_DEVICE_PATH_PROTOCOL* remainingPath, bool recursive) {
  RequireTplAtMost(TPL_CALLBACK, "ConnectController");
  if (!IsLive(controller)) return EFI_INVALID_PARAMETER;
  // Becomes success once one driver starts; drivers that refuse or fail do not stop the others
  // from being tried.
  EFI_STATUS status = EFI_NOT_FOUND;
  for (EFI_HANDLE driver : LocateHandles<EFI_DRIVER_BINDING_PROTOCOL>()) {
    auto* binding = HandleProtocol<EFI_DRIVER_BINDING_PROTOCOL>(driver);
    if (EFI_ERROR(binding->Supported(binding, controller, remainingPath))) continue;
    if (!EFI_ERROR(binding->Start(binding, controller, remainingPath))) status = EFI_SUCCESS;
  }
  if (!recursive) return status;
  // Children are connected even when nothing new started on the parent, and their results do not
  // alter the status.
  for (const auto& child : OpensOf(controller, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER))
    Connect(child.ControllerHandle, nullptr, nullptr, true);
  return status;
}

EFI_STATUS Disconnect(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE) {
  RequireTplAtMost(TPL_CALLBACK, "DisconnectController");
  if (!IsLive(controller)) return EFI_INVALID_PARAMETER;
  // Agents without a driver binding are passed over. The first Stop that fails ends the call, and
  // the opens after it are not visited.
  for (const auto& open : OpensOf(controller, EFI_OPEN_PROTOCOL_BY_DRIVER)) {
    auto* binding = HandleProtocol<EFI_DRIVER_BINDING_PROTOCOL>(open.AgentHandle);
    if (binding && (!driver || driver == open.AgentHandle))
      RETURN_IF_ERROR(binding->Stop(binding, controller, 0, nullptr));
  }
  return EFI_SUCCESS;
}

}  // namespace

void ForgetProtocolNotifications(EFI_EVENT event) {
  // CloseEvent relies on this: a notification left behind would make Install signal a closed
  // event, which ends the test.
  State().notifications.remove_if([&](const Notification& notification) { return notification.event == event; });
}

void ProvideHandleServices(EFI_BOOT_SERVICES& boot) {
  boot.InstallProtocolInterface = Install;
  boot.UninstallProtocolInterface = Uninstall;
  boot.ReinstallProtocolInterface = Reinstall;
  boot.InstallMultipleProtocolInterfaces = InstallMultiple;
  boot.UninstallMultipleProtocolInterfaces = UninstallMultiple;
  boot.HandleProtocol = [](EFI_HANDLE handle, const EFI_GUID* protocol, void** instance) {
    return Open(handle, protocol, instance, nullptr, nullptr, EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL);
  };
  boot.OpenProtocol = Open;
  boot.CloseProtocol = Close;
  boot.OpenProtocolInformation = OpenInformation;
  boot.ProtocolsPerHandle = ProtocolsPerHandle;
  boot.RegisterProtocolNotify = [](const EFI_GUID* protocol, EFI_EVENT event, void** registration) {
    RequireTplAtMost(TPL_NOTIFY, "RegisterProtocolNotify");
    if (!protocol || !event || !registration) return EFI_INVALID_PARAMETER;
    *registration = &State().notifications.emplace_back(Notification{*protocol, event});
    return EFI_SUCCESS;
  };
  boot.LocateHandle = LocateHandle;
  boot.LocateHandleBuffer = LocateHandleBuffer;
  boot.LocateProtocol = Locate;
  boot.LocateDevicePath = LocateDevicePath;
  boot.ConnectController = Connect;
  boot.DisconnectController = Disconnect;
}

}  // namespace sim
