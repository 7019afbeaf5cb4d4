/*
 * Simulates a driver that answers the Driver Health and Component Name 2 protocols for the devices
 * a test gives it. Install fills both function tables with captureless lambdas and publishes them
 * on a new image handle; since such a function gets just the interface pointer, Of maps that
 * pointer back to its reporter. Manage adds devices, and the status, repair and name calls look
 * them up by controller handle. Tests steer the outcome through the Device records and read back
 * the repair counts and the languages asked.
 */
#include "tests/firmware/driver_health.h"

#include <cstring>
#include <deque>

#include "platform/base/protocol.h"
#include "tests/firmware/images.h"

namespace sim {

// Matches by address against both interface members, so either protocol's `self` leads to the same
// reporter. This needs reporters that never move, which is why they sit in a deque that grows only
// at its end.
HealthReporter& HealthReporter::Of(const void* self) {
  for (HealthReporter& reporter : Immortal<std::deque<HealthReporter>>()) {
    if (self == &reporter.health_ || self == &reporter.names_) return reporter;
  }
  Violation("a driver health operation on an interface that is no driver's");
}

HealthReporter& HealthReporter::Install(std::u16string name, std::string languages) {
  HealthReporter& reporter = Immortal<std::deque<HealthReporter>>().emplace_back();
  reporter.name_ = std::move(name);
  reporter.languages_ = std::move(languages);
  reporter.health_.GetHealthStatus = [](EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child,
                                        EFI_DRIVER_HEALTH_STATUS* status, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                                        void** form) {
    return Of(self).GetHealthStatus(controller, child, status, messages, form);
  };
  reporter.health_.Repair = [](EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child,
                               EFI_DRIVER_HEALTH_REPAIR_NOTIFY) { return Of(self).Repair(controller, child); };
  reporter.names_.GetDriverName = [](EFI_COMPONENT_NAME2_PROTOCOL* self, const char* language, const char16_t** name) {
    HealthReporter& owner = Of(self);
    owner.languagesAsked.emplace_back(language);
    *name = owner.name_.c_str();
    return EFI_SUCCESS;
  };
  reporter.names_.GetControllerName = [](EFI_COMPONENT_NAME2_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child,
                                         const char* language, const char16_t** name) {
    HealthReporter& owner = Of(self);
    owner.languagesAsked.emplace_back(language);
    const Device* device = owner.Find(controller);
    if (!device || child) return EFI_UNSUPPORTED;
    *name = device->name.c_str();
    return EFI_SUCCESS;
  };
  // Points into languages_, so that string must be set before this line and stay unchanged
  // afterwards.
  reporter.names_.SupportedLanguages = reporter.languages_.c_str();

  reporter.handle_ = CreateImageHandle();
  InstallProtocol(reporter.handle_, &reporter.health_);
  InstallProtocol(reporter.handle_, &reporter.names_);
  return reporter;
}

// Opening the path by driver makes a second Manage of the same controller end the test. The
// reference returned lasts until the next Manage, which may move the elements of devices_.
HealthReporter::Device& HealthReporter::Manage(EFI_HANDLE controller, EFI_DRIVER_HEALTH_STATUS status,
                                               std::u16string name, std::function<void()> onRepair) {
  void* path = nullptr;
  if (EFI_ERROR(gBS->OpenProtocol(controller, &EFI_DEVICE_PATH_PROTOCOL::kGuid, &path, handle_, controller,
                                  EFI_OPEN_PROTOCOL_BY_DRIVER))) {
    Violation("a driver took over a device that has no device path, or that another driver has");
  }
  return devices_.emplace_back(Device{controller, status, std::move(name), std::move(onRepair)});
}

HealthReporter::Device* HealthReporter::Find(EFI_HANDLE controller) {
  for (Device& device : devices_) {
    if (device.controller == controller) return &device;
  }
  return nullptr;
}

EFI_STATUS HealthReporter::GetHealthStatus(EFI_HANDLE controller, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
                                           EFI_DRIVER_HEALTH_HII_MESSAGE** messages, void** form) {
  if (!status) Violation("GetHealthStatus without a place for the status");
  // Cleared before the first return, so a refused call still leaves null pointers behind.
  if (messages) *messages = nullptr;
  if (form) *form = nullptr;
  if (child) return EFI_UNSUPPORTED;
  if (!controller) {
    // The driver is as healthy as its sickest device.
    *status = EfiDriverHealthStatusHealthy;
    // Relies on the order of the enum's values: one healthy device and one that requires repair
    // give RepairRequired.
    for (const Device& device : devices_) *status = std::max(*status, device.status);
    return EFI_SUCCESS;
  }
  const Device* device = Find(controller);
  if (!device) return EFI_UNSUPPORTED;
  *status = device->status;
  if (form) *form = device->form;
  if (messages && !device->messages.empty()) {
    // One entry more than there are messages, left zero as the terminator: two messages take three
    // entries, of which memcpy fills two.
    const size_t size = (device->messages.size() + 1) * sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE);
    void* list = nullptr;
    if (EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, size, &list))) return EFI_OUT_OF_RESOURCES;
    std::memset(list, 0, size);
    std::memcpy(list, device->messages.data(), size - sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE));
    *messages = static_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(list);
  }
  return EFI_SUCCESS;
}

EFI_STATUS HealthReporter::Repair(EFI_HANDLE controller, EFI_HANDLE child) {
  Device* device = child ? nullptr : Find(controller);
  if (!device) return EFI_UNSUPPORTED;
  ++device->repairs;
  if (device->status != EfiDriverHealthStatusRepairRequired) return EFI_SUCCESS;
  // Set before the callback, so onRepair sees a healthy device and may give it another status.
  device->status = EfiDriverHealthStatusHealthy;
  if (device->onRepair) device->onRepair();
  return EFI_SUCCESS;
}

}  // namespace sim
