#include "update/net/net_support.h"

EFI_STATUS ServiceChild::Create(EFI_HANDLE controller, const EFI_GUID& binding, const EFI_GUID& protocol) {
  Destroy();
  EFI_SERVICE_BINDING_PROTOCOL* service = nullptr;
  EFI_STATUS status = gBS->HandleProtocol(controller, &binding, reinterpret_cast<void**>(&service));
  if (EFI_ERROR(status)) return status;
  status = service->CreateChild(service, &child_);
  if (EFI_ERROR(status)) return status;
  if (!child_) return EFI_LOAD_ERROR;
  NetDeviceHandle = controller;
  binding_ = &binding;
  protocol_ = &protocol;
  status = gBS->OpenProtocol(child_, &protocol, &interface_, gImageHandle, child_, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(status) || !interface_) {
    interface_ = nullptr;
    Destroy();
    return EFI_ERROR(status) ? status : EFI_LOAD_ERROR;
  }
  return EFI_SUCCESS;
}

void ServiceChild::Destroy() {
  if (!child_) return;
  if (interface_) gBS->CloseProtocol(child_, protocol_, gImageHandle, child_);
  interface_ = nullptr;
  EFI_SERVICE_BINDING_PROTOCOL* service = nullptr;
  if (!EFI_ERROR(gBS->HandleProtocol(NetDeviceHandle, binding_, reinterpret_cast<void**>(&service))))
    service->DestroyChild(service, child_);
  child_ = nullptr;
}
