// The pointer driver: PointerDeviceProtocol over the reports of the USB tablet.

#include <algorithm>

#include "board/entries.h"
#include "board/pointer/usb_tablet.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"

namespace board {
namespace {

using Self = PointerDeviceProtocol*;

struct Axis {
  int32_t start = 0;
  int32_t length = 1;

  int32_t ToPixel(uint16_t value) const {
    return start + std::min<int64_t>(int64_t{value} * length / PointerReport::kRange, length - 1);
  }
};

// Reports arrive from the USB controller's timer, so the queue is touched only at TPL_NOTIFY.
struct Pointer {
  ReportQueue queue;
  Axis horizontal;
  Axis vertical;
  bool listening = false;
  bool hidden = false;
} pointer;

void Deliver(const PointerReport& report) {
  ScopedTpl lock(TPL_NOTIFY);
  pointer.queue.Add(report);
  if (!pointer.listening || pointer.hidden) pointer.queue.Flush();
}

// Clicks made while nobody listened are not meant for whoever listens next.
EFI_STATUS Listen(bool listening) {
  ScopedTpl lock(TPL_NOTIFY);
  pointer.listening = listening;
  pointer.queue.Flush();
  return EFI_SUCCESS;
}

EFI_STATUS Update(Self) {
  ScopedTpl lock(TPL_NOTIFY);
  pointer.queue.Advance();
  return EFI_SUCCESS;
}

EFI_STATUS SetRange(Self, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return EFI_INVALID_PARAMETER;
  pointer.horizontal = {left, width};
  pointer.vertical = {top, height};
  return EFI_SUCCESS;
}

EFI_STATUS GetPosition(Self, int32_t* x, int32_t* y, int32_t* z) {
  if (!x || !y) return EFI_INVALID_PARAMETER;
  ScopedTpl lock(TPL_NOTIFY);
  *x = pointer.horizontal.ToPixel(pointer.queue.Current().x);
  *y = pointer.vertical.ToPixel(pointer.queue.Current().y);
  if (z) *z = 0;
  return EFI_SUCCESS;
}

EFI_STATUS GetEvent(Self, PointerCode* event) {
  if (!event) return EFI_INVALID_PARAMETER;
  *event = pointer.queue.Current().event;
  return EFI_SUCCESS;
}

EFI_STATUS SetCursorMode(Self, PointerCursorMode mode) {
  pointer.hidden = mode == PointerCursorMode::kHidden;
  return EFI_SUCCESS;
}

bool IsBusy(Self) {
  ScopedTpl lock(TPL_NOTIFY);
  return !pointer.queue.IsEmpty() || pointer.queue.Current().event != PointerCode::kNone;
}

}  // namespace

EFI_STATUS PointerEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE*) {
  static PointerDeviceProtocol device{
      .Update = Update,
      .SetRange = SetRange,
      .Start = [](Self) { return Listen(true); },
      .Stop = [](Self) { return Listen(false); },
      .GetPosition = GetPosition,
      .Open = [](Self, uint32_t) { return Listen(true); },
      .GetEvent = GetEvent,
      .Close = [](Self) { return Listen(false); },
      .SetCursorMode = SetCursorMode,
      .IsBusy = IsBusy,
      .EndPass = [](Self, void*) { return EFI_SUCCESS; },
  };
  RETURN_IF_ERROR(InstallTabletDriver(image, Deliver));
  // It is there even without a tablet, because the graphical setup does not open without it.
  return InstallProtocol(&device);
}

}  // namespace board
