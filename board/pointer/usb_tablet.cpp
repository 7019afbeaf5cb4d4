#include "board/pointer/usb_tablet.h"

#include <cstdlib>

#include "platform/base/bytes.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/uefi/driver_model.h"
#include "platform/uefi/usb.h"

namespace board {
namespace {

// QEMU's keyboard and mouse have the same ids, but declare the boot subclass.
constexpr uint16_t kVendorId = 0x0627;
constexpr uint16_t kProductId = 0x0001;
constexpr uint8_t kNoSubclass = 0;

constexpr uint32_t kDriverVersion = 0x10;

struct [[gnu::packed]] TabletReport {
  bool left : 1;
  bool right : 1;
  bool middle : 1;
  uint8_t : 5;
  uint16_t x;
  uint16_t y;
  int8_t wheel;
};
static_assert(sizeof(TabletReport) == 6);

void (*deliverReport)(const PointerReport& report);

PointerCode HeldButton(const TabletReport& report) {
  if (report.left) return PointerCode::kPrimary;
  if (report.right) return PointerCode::kSecondary;
  return report.middle ? PointerCode::kThird : PointerCode::kNone;
}

EFI_STATUS OnReport(void* data, size_t size, void*, uint32_t result) {
  const std::optional<TabletReport> report = ReadAt<TabletReport>(ViewBytes(data, size));
  if (result != EFI_USB_NOERROR || !report) return EFI_DEVICE_ERROR;
  const PointerReport state{report->x, report->y, HeldButton(*report)};
  deliverReport(state);
  // A report holds one code, so a notch during a drag would read as a release and a new press.
  if (state.event != PointerCode::kNone) return EFI_SUCCESS;
  for (int notches = std::abs(report->wheel); notches > 0; --notches) {
    deliverReport({state.x, state.y, report->wheel > 0 ? PointerCode::kWheelUp : PointerCode::kWheelDown});
    deliverReport(state);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Supported(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(controller);
  if (!usb) return EFI_UNSUPPORTED;
  EFI_USB_DEVICE_DESCRIPTOR device;
  EFI_USB_INTERFACE_DESCRIPTOR function;
  RETURN_IF_ERROR(usb->UsbGetDeviceDescriptor(usb, &device));
  RETURN_IF_ERROR(usb->UsbGetInterfaceDescriptor(usb, &function));
  const bool isTablet = device.IdVendor == kVendorId && device.IdProduct == kProductId &&
                        function.InterfaceClass == USB_CLASS_HID && function.InterfaceSubClass == kNoSubclass;
  return isTablet ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS SetReporting(EFI_HANDLE controller, bool on) {
  auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(controller);
  EFI_USB_ENDPOINT_DESCRIPTOR endpoint;
  RETURN_IF_ERROR(usb->UsbGetEndpointDescriptor(usb, 0, &endpoint));
  return usb->UsbAsyncInterruptTransfer(usb, endpoint.EndpointAddress, on, endpoint.Interval, sizeof(TabletReport),
                                        OnReport, nullptr);
}

EFI_STATUS Stop(EFI_DRIVER_BINDING_PROTOCOL* self, EFI_HANDLE controller, size_t, EFI_HANDLE*) {
  SetReporting(controller, false);
  return gBS->CloseProtocol(controller, &EFI_USB_IO_PROTOCOL::kGuid, self->DriverBindingHandle, controller);
}

EFI_STATUS Start(EFI_DRIVER_BINDING_PROTOCOL* self, EFI_HANDLE controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  void* usb;
  RETURN_IF_ERROR(gBS->OpenProtocol(controller, &EFI_USB_IO_PROTOCOL::kGuid, &usb, self->DriverBindingHandle,
                                    controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
  const EFI_STATUS status = SetReporting(controller, true);
  if (EFI_ERROR(status)) Stop(self, controller, 0, nullptr);
  return status;
}

}  // namespace

EFI_STATUS InstallTabletDriver(EFI_HANDLE image, void (*deliver)(const PointerReport& report)) {
  static EFI_DRIVER_BINDING_PROTOCOL binding{Supported, Start, Stop, kDriverVersion, image, image};
  deliverReport = deliver;
  return InstallProtocol(image, &binding);
}

}  // namespace board
