// A driver that reports the health of the devices it manages, and repairs them when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/uefi/driver_model.h"
#include "tests/firmware/firmware.h"

namespace sim {

class HealthReporter {
 public:
  struct Device {
    EFI_HANDLE controller;
    EFI_DRIVER_HEALTH_STATUS status;
    std::u16string name;
    // Runs when a repair makes the device healthy.
    std::function<void()> onRepair;
    size_t repairs = 0;
    // What GetHealthStatus hands out about the device, in a pool buffer that ends with a null HII handle.
    std::vector<EFI_DRIVER_HEALTH_HII_MESSAGE> messages;
    // The HII handle of the form that configures the device.
    void* form = nullptr;
  };

  // A driver image with Driver Health and Component Name 2, named in each of `languages` ("en-US;fr-FR").
  static HealthReporter& Install(std::u16string name, std::string languages = "en-US;fr-FR");

  EFI_HANDLE Handle() const { return handle_; }
  // Takes the device over, as a driver's Start does: it opens the device's path by driver.
  Device& Manage(EFI_HANDLE controller, EFI_DRIVER_HEALTH_STATUS status, std::u16string name,
                 std::function<void()> onRepair = {});
  Device* Find(EFI_HANDLE controller);

  // What GetDriverName and GetControllerName were asked for.
  std::vector<std::string> languagesAsked;

 private:
  static HealthReporter& Of(const void* self);
  EFI_STATUS GetHealthStatus(EFI_HANDLE controller, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
                             EFI_DRIVER_HEALTH_HII_MESSAGE** messages, void** form);
  EFI_STATUS Repair(EFI_HANDLE controller, EFI_HANDLE child);

  EFI_HANDLE handle_ = nullptr;
  std::u16string name_;
  std::string languages_;
  std::vector<Device> devices_;
  EFI_DRIVER_HEALTH_PROTOCOL health_{};
  EFI_COMPONENT_NAME2_PROTOCOL names_{};
};

}  // namespace sim
