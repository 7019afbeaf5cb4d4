#include "post/policies/driver_health.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "engine/util/system.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/driver_model.h"
#include "platform/uefi/hii.h"
#include "textui/app/text_application.h"

namespace {

constexpr VariableId kControllerCount{u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid};

constexpr std::array<std::u16string_view, 6> kHealthTexts = {
    u"Healthy", u"Repair Required", u"Configuration Required", u"Failed", u"Reconnect Required", u"Reboot Required",
};
constexpr size_t kMaxMessages = 15;
// Agents open each other's protocols, in cycles and webs too; real stacks of drivers reach far fewer handles.
constexpr size_t kMostHandlesWalked = 256;

struct ControllerNode {
  EFI_HANDLE controller;
  EFI_HANDLE child;
  uint32_t status;
};

struct HealthDriver {
  EFI_HANDLE handle = nullptr;
  EFI_DRIVER_HEALTH_PROTOCOL* protocol = nullptr;
};

struct ControllerList {
  HealthDriver driver;
  std::vector<ControllerNode> nodes;
};

ControllerList Controllers;

std::vector<HealthDriver> ListHealthDrivers() {
  std::vector<HealthDriver> drivers;
  for (EFI_HANDLE handle : LocateHandles<EFI_DRIVER_HEALTH_PROTOCOL>()) {
    if (auto* protocol = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(handle)) drivers.push_back({handle, protocol});
  }
  return drivers;
}

std::optional<HealthDriver> FindHealthDriver(size_t position) {
  std::vector<HealthDriver> drivers = ListHealthDrivers();
  if (position >= drivers.size()) return std::nullopt;
  return drivers[position];
}

// A status beyond the standard's has no text.
std::u16string_view HealthText(uint32_t status) { return status < kHealthTexts.size() ? kHealthTexts[status] : u""; }

std::u16string WithHealth(std::u16string name, uint32_t status) {
  const std::u16string_view health = HealthText(status);
  return health.empty() ? name : Format(u"%s     %s", name, health);
}

std::optional<uint32_t> QueryHealth(const HealthDriver& driver, EFI_HANDLE controller, EFI_HANDLE child,
                                    EFI_DRIVER_HEALTH_HII_MESSAGE** messages = nullptr, void** form = nullptr) {
  EFI_DRIVER_HEALTH_STATUS status = EfiDriverHealthStatusHealthy;
  if (EFI_ERROR(driver.protocol->GetHealthStatus(driver.protocol, controller, child, &status, messages, form))) {
    return std::nullopt;
  }
  return status;
}

// The first language of the list, which is separated by semicolons.
std::string FirstLanguage(const char* languages) {
  if (!languages) return {};
  const std::string_view list(languages);
  return std::string(list.substr(0, list.find(';')));
}

EFI_COMPONENT_NAME2_PROTOCOL* ComponentName(EFI_HANDLE handle) {
  return HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(handle);
}

std::optional<std::u16string> DriverName(EFI_HANDLE handle) {
  EFI_COMPONENT_NAME2_PROTOCOL* names = ComponentName(handle);
  if (!names) return std::nullopt;
  const std::string language = FirstLanguage(names->SupportedLanguages);
  const char16_t* name = nullptr;
  if (EFI_ERROR(names->GetDriverName(names, language.c_str(), &name)) || !name) return std::nullopt;
  return std::u16string(name);
}

std::optional<std::u16string> ControllerName(const ControllerNode& node) {
  EFI_COMPONENT_NAME2_PROTOCOL* names = ComponentName(Controllers.driver.handle);
  if (!names) return std::nullopt;
  const std::string language = FirstLanguage(names->SupportedLanguages);
  const char16_t* name = nullptr;
  if (EFI_ERROR(names->GetControllerName(names, node.controller, node.child, language.c_str(), &name)) || !name) {
    return std::nullopt;
  }
  return std::u16string(name);
}

size_t BuildDriverHealthControllerList(size_t position) {
  Controllers = {};
  const std::optional<HealthDriver> driver = FindHealthDriver(position);
  if (!driver) return 0;
  Controllers.driver = *driver;
  const std::vector<EFI_HANDLE> handles = LocateAllHandles();
  for (EFI_HANDLE controller : handles) {
    const std::optional<uint32_t> status = QueryHealth(*driver, controller, nullptr);
    if (!status) continue;
    Controllers.nodes.push_back({controller, nullptr, *status});
    for (EFI_HANDLE child : handles) {
      if (const std::optional<uint32_t> childStatus = QueryHealth(*driver, controller, child)) {
        Controllers.nodes.push_back({controller, child, *childStatus});
      }
    }
  }
  return Controllers.nodes.size();
}

PostManagerProtocol* PostManager() {
  static PostManagerProtocol* postManager = LocateProtocol<PostManagerProtocol>();
  return postManager;
}

// True when the first button was chosen.
bool Confirm(uint16_t message) {
  PostManagerProtocol* postManager = PostManager();
  if (!postManager) return false;
  uint8_t selection = 1;
  const std::u16string title = LoadDriverString(STR_DRIVER_HEALTH);
  const std::u16string text = LoadDriverString(message);
  return !EFI_ERROR(postManager->DisplayMessageBox(title.c_str(), text.c_str(), MESSAGE_BOX_OK_CANCEL, &selection)) &&
         selection == 0;
}

// The driver's form for the device takes the place of the entry's target.
void OpenConfigurationForm(const ControlRecord& control, EFI_HII_HANDLE form) {
  PageRecord* target = nullptr;
  for (PageRecord& page : PageList) {
    if (page.handle == form) {
      target = &page;
      break;
    }
  }
  if (!target) return;
  target->flags &= ~PAGE_FLAG_ADDED;
  target->parent = control.page;
  if (PageRecord* page = GetPageInfo(control.page)) {
    for (ControlRecord* entry : page->controls) {
      if (entry->favouriteKeyA == control.favouriteKeyA) entry->targetPage = target->number;
    }
  }
  // A text-mode setup builds the form's page again, with its new parent, and shows it. The page on display keeps its
  // frames, since the action that led here runs inside them.
  TextApplication* application = TextApplicationInstance;
  TextPage* shown = application ? application->Page(target->number) : nullptr;
  if (!shown) return;
  if (target->number != application->currentPage) shown->Initialize(*target);
  application->currentPage = target->number;
  application->RequestPageChange(PageChange::kSubPage);
}

// Shows what the driver says of the node. A driver that asks for configuration, now or when the node was listed, gets
// its form opened, and is heard only when it names one.
void Report(const ControlRecord& control, const ControllerNode& node) {
  EFI_DRIVER_HEALTH_HII_MESSAGE* messages = nullptr;
  void* form = nullptr;
  const std::optional<uint32_t> status = QueryHealth(Controllers.driver, node.controller, node.child, &messages, &form);
  const bool configure =
      node.status == EfiDriverHealthStatusConfigurationRequired || status == EfiDriverHealthStatusConfigurationRequired;
  if (status && (!configure || form)) ShowDriverHealthMessages(messages);
  if (status && configure && form) OpenConfigurationForm(control, static_cast<EFI_HII_HANDLE>(form));
  if (messages) gBS->FreePool(messages);
}

// Whether some driver or child opened a protocol on `handle` in a way that `test` accepts.
template <typename Test>
bool AnyOpenOn(EFI_HANDLE handle, const Test& test) {
  EFI_GUID** protocols = nullptr;
  size_t protocolCount = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(handle, &protocols, &protocolCount))) return false;
  bool found = false;
  for (size_t index = 0; index < protocolCount && !found; ++index) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* entries = nullptr;
    size_t entryCount = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(handle, protocols[index], &entries, &entryCount))) continue;
    for (size_t entry = 0; entry < entryCount && !found; ++entry) {
      const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& open = entries[entry];
      found = (open.Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) && test(open);
    }
    if (entries) gBS->FreePool(entries);
  }
  if (protocols) gBS->FreePool(protocols);
  return found;
}

// Whether `device` takes part in the opens of the protocols on `handle`, directly or through the agents that opened
// them. Each handle is looked at once, and the walk as a whole is bounded, however the agents open each other's
// protocols.
bool IsOpenedThrough(EFI_HANDLE handle, EFI_HANDLE device) {
  std::vector<EFI_HANDLE> seen = {handle};
  for (size_t next = 0; next < seen.size(); ++next) {
    const bool found = AnyOpenOn(seen[next], [&](const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& open) {
      if (open.AgentHandle == device || open.ControllerHandle == device) return true;
      if (open.AgentHandle && seen.size() < kMostHandlesWalked && !std::ranges::count(seen, open.AgentHandle)) {
        seen.push_back(open.AgentHandle);
      }
      return false;
    });
    if (found) return true;
  }
  return false;
}

// A driver that manages a device in the ordinary way has opened the device's protocols itself.
bool IsManagedBy(EFI_HANDLE device, EFI_HANDLE driver) {
  return AnyOpenOn(device, [&](const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& open) { return open.AgentHandle == driver; });
}

// The driver that reports on the device.
std::optional<HealthDriver> FindDeviceHealthDriver(EFI_HANDLE device) {
  for (const HealthDriver& driver : ListHealthDrivers()) {
    if (IsManagedBy(device, driver.handle) || IsOpenedThrough(driver.handle, device)) return driver;
  }
  return std::nullopt;
}

void RepairRequiredNodes() {
  for (const ControllerNode& node : Controllers.nodes) {
    if (node.status == EfiDriverHealthStatusRepairRequired) {
      Controllers.driver.protocol->Repair(Controllers.driver.protocol, node.controller, node.child, nullptr);
    }
  }
}

}  // namespace

std::optional<std::u16string> GetDriverHealthDriverText(size_t position) {
  const std::optional<HealthDriver> driver = FindHealthDriver(position);
  if (!driver) return std::nullopt;
  const std::optional<uint32_t> status = QueryHealth(*driver, nullptr, nullptr);
  std::u16string name = DriverName(driver->handle).value_or(u"");
  if (name.empty()) {
    const ByteView path = DevicePathOfHandle(driver->handle);
    name = path.empty() ? Format(u"Driver At Handle %x", reinterpret_cast<uintptr_t>(driver->handle))
                        : DevicePathToShortText(path);
  }
  return status ? WithHealth(std::move(name), *status) : name;
}

EFI_STATUS CountDriverHealthControllers(size_t position) {
  const uint64_t count = BuildDriverHealthControllerList(position) & 0xFFFF;
  const EFI_STATUS status = WriteVariableAs(kControllerCount, kVolatileBootOnly, count);
  if (const std::optional<uint32_t> index = FindSetupVariable(kControllerCount.name, kControllerCount.guid)) {
    SetupVarCacheReload(*index);
  }
  return status;
}

std::optional<std::u16string> GetDriverHealthControllerText(size_t position) {
  if (position >= Controllers.nodes.size() || !Controllers.driver.protocol) return std::nullopt;
  ControllerNode& node = Controllers.nodes[position];
  const std::optional<uint32_t> status = QueryHealth(Controllers.driver, node.controller, node.child);
  if (!status) return std::nullopt;
  node.status = *status;
  const std::u16string name =
      ControllerName(node).value_or(Format(u"Controller %x Child %x", reinterpret_cast<uintptr_t>(node.controller),
                                           reinterpret_cast<uintptr_t>(node.child)));
  return WithHealth(name, node.status);
}

void RepairDriverHealthController(const ControlRecord& control, size_t position) {
  if (!PostManager() || position >= Controllers.nodes.size()) return;
  const ControllerNode node = Controllers.nodes[position];
  EFI_DRIVER_HEALTH_PROTOCOL* health = Controllers.driver.protocol;
  switch (node.status) {
    case EfiDriverHealthStatusHealthy:
    case EfiDriverHealthStatusConfigurationRequired:
    case EfiDriverHealthStatusFailed: return Report(control, node);
    case EfiDriverHealthStatusRepairRequired:
      if (EFI_ERROR(health->Repair(health, node.controller, node.child, nullptr))) return;
      return Report(control, node);
    case EfiDriverHealthStatusReconnectRequired:
      if (!Confirm(STR_RECONNECT_CONTROLLER)) return;
      gBS->DisconnectController(node.controller, nullptr, nullptr);
      gBS->ConnectController(node.controller, nullptr, nullptr, true);
      return;
    case EfiDriverHealthStatusRebootRequired:
      if (!Confirm(STR_REBOOT_SYSTEM)) return;
      RepairRequiredNodes();
      Controllers = {};
      gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
      return;
    default: return;
  }
}

void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* messages) {
  if (!messages) return;
  std::u16string text;
  for (size_t index = 0; index < kMaxMessages && messages[index].HiiHandle; ++index) {
    const EFI_DRIVER_HEALTH_HII_MESSAGE& message = messages[index];
    if (message.StringId == kInvalidStringToken) continue;
    const auto handle = static_cast<EFI_HII_HANDLE>(message.HiiHandle);
    if (const std::optional<std::u16string> line = FindHiiString(handle, message.StringId)) text += *line + u"\n";
  }
  PostManagerProtocol* postManager = PostManager();
  if (text.empty() || !postManager) return;
  uint8_t selection = 0;
  const std::u16string title = LoadDriverString(STR_DRIVER_HEALTH);
  postManager->DisplayMessageBox(title.c_str(), text.c_str(), MESSAGE_BOX_OK, &selection);
}

EFI_STATUS RepairBootDeviceDriverHealth(const EFI_DEVICE_PATH_PROTOCOL* path) {
  if (!path) return EFI_INVALID_PARAMETER;
  const EFI_DEVICE_PATH_PROTOCOL* rest = path;
  EFI_HANDLE device = nullptr;
  RETURN_IF_ERROR(gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::kGuid, &rest, &device));
  // The device is asked about through the protocol of the driver that manages it.
  const std::optional<HealthDriver> driver = FindDeviceHealthDriver(device);
  if (!driver) return EFI_UNSUPPORTED;
  EFI_DRIVER_HEALTH_PROTOCOL* protocol = driver->protocol;
  EFI_DRIVER_HEALTH_STATUS status = EfiDriverHealthStatusHealthy;
  RETURN_IF_ERROR(protocol->GetHealthStatus(protocol, device, nullptr, &status, nullptr, nullptr));
  if (!LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>()) return EFI_NOT_FOUND;

  if (status == EfiDriverHealthStatusRepairRequired &&
      EFI_ERROR(protocol->Repair(protocol, device, nullptr, nullptr))) {
    return EFI_UNSUPPORTED;
  }
  return QueryHealth(*driver, device, nullptr) == EfiDriverHealthStatusHealthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
