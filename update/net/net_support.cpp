#include "update/net/net_support.h"

void ServiceChild::Report(const char* text, EFI_STATUS status) const {
  if (text) DebugPrint(text, status);
}

EFI_STATUS ServiceChild::Create(EFI_HANDLE controller, const EFI_GUID& binding, const EFI_GUID& protocol) {
  Destroy();
  const ChildTexts texts = texts_ ? *texts_ : ChildTexts{};
  EFI_SERVICE_BINDING_PROTOCOL* service = nullptr;
  Report(texts.locate);
  EFI_STATUS status = gBS->HandleProtocol(controller, &binding, reinterpret_cast<void**>(&service));
  if (EFI_ERROR(status)) {
    Report(texts.locateFailed, status);
    return status;
  }
  Report(texts.create);
  status = service->CreateChild(service, &child_);
  if (!EFI_ERROR(status) && !child_) status = EFI_LOAD_ERROR;
  if (EFI_ERROR(status)) {
    Report(texts.createFailed, status);
    child_ = nullptr;
    return status;
  }
  if (texts.created) DebugPrint(texts.created, reinterpret_cast<uintptr_t>(child_));
  controller_ = controller;
  binding_ = &binding;
  protocol_ = &protocol;
  Report(texts.open);
  status = gBS->OpenProtocol(child_, &protocol, &interface_, gImageHandle, child_, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(status) || !interface_) {
    if (!EFI_ERROR(status)) status = EFI_LOAD_ERROR;
    Report(texts.openFailed, status);
    interface_ = nullptr;
    Destroy();
    return status;
  }
  return EFI_SUCCESS;
}

void ServiceChild::Destroy() {
  if (!child_) return;
  const ChildTexts texts = texts_ ? *texts_ : ChildTexts{};
  if (interface_) {
    Report(texts.close);
    const EFI_STATUS status = gBS->CloseProtocol(child_, protocol_, gImageHandle, child_);
    if (EFI_ERROR(status)) Report(texts.closeFailed, status);
  }
  interface_ = nullptr;
  Report(texts.destroy);
  EFI_SERVICE_BINDING_PROTOCOL* service = nullptr;
  EFI_STATUS status = gBS->HandleProtocol(controller_, binding_, reinterpret_cast<void**>(&service));
  if (!EFI_ERROR(status)) status = service->DestroyChild(service, child_);
  Report(EFI_ERROR(status) ? texts.destroyFailed : texts.destroyed, status);
  child_ = nullptr;
}
