#include "platform/base/event.h"

#include "platform/base/status.h"

EFI_STATUS Event::Create(uint32_t type, EFI_EVENT_NOTIFY notify, void* context, EFI_TPL tpl) {
  Close();
  return gBS->CreateEvent(type, tpl, notify, context, &event_);
}

EFI_STATUS Event::StartTimer(EFI_TIMER_DELAY type, uint64_t interval, EFI_EVENT_NOTIFY notify, void* context,
                             EFI_TPL tpl) {
  RETURN_IF_ERROR(Create(notify ? EVT_TIMER | EVT_NOTIFY_SIGNAL : EVT_TIMER, notify, context, tpl));
  const EFI_STATUS status = gBS->SetTimer(event_, type, interval);
  if (EFI_ERROR(status)) Close();
  return status;
}

EFI_STATUS Event::NotifyOnProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context, EFI_TPL tpl) {
  RETURN_IF_ERROR(Create(EVT_NOTIFY_SIGNAL, notify, context, tpl));
  void* registration = nullptr;
  const EFI_STATUS status = gBS->RegisterProtocolNotify(&protocol, event_, &registration);
  if (EFI_ERROR(status)) Close();
  return status;
}

EFI_STATUS Event::NotifyOnGroup(const EFI_GUID& group, EFI_EVENT_NOTIFY notify, void* context, EFI_TPL tpl) {
  Close();
  return gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, tpl, notify, context, &group, &event_);
}

void Event::Signal() const {
  if (event_) gBS->SignalEvent(event_);
}

void Event::Close() {
  if (event_) gBS->CloseEvent(Release());
}

EFI_STATUS SignalEventGroup(const EFI_GUID& group) {
  Event member;
  RETURN_IF_ERROR(member.NotifyOnGroup(group, [](EFI_EVENT, void*) {}));
  member.Signal();
  return EFI_SUCCESS;
}

EFI_TPL CurrentTpl() {
  const EFI_TPL current = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(current);
  return current;
}
