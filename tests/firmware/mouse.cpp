/*
 * Plays a scripted pointer through the protocol. Test actions queue reports, Update moves the
 * oldest one into a latch, and the position and event getters answer from that latch. The
 * callbacks that need state reach the one shared device through Mouse().
 */
#include "tests/firmware/mouse.h"

#include "platform/base/protocol.h"
#include "tests/firmware/firmware.h"

namespace sim {

PointerDevice& Mouse() { return Immortal<PointerDevice>(); }

void PointerDevice::Install() {
  const auto accept = [](auto...) { return EFI_SUCCESS; };
  protocol_.Start = protocol_.Stop = protocol_.Close = accept;
  protocol_.Open = accept;
  protocol_.SetRange = accept;
  protocol_.SetCursorMode = accept;
  protocol_.EndPass = accept;
  protocol_.Update = [](auto*) {
    PointerDevice& mouse = Mouse();
    if (mouse.Empty()) return EFI_SUCCESS;
    mouse.latched_ = mouse.queue_.front();
    mouse.queue_.pop_front();
    return EFI_SUCCESS;
  };
  protocol_.GetPosition = [](auto*, int32_t* x, int32_t* y, int32_t* z) {
    *x = Mouse().latched_.x;
    *y = Mouse().latched_.y;
    if (z) *z = 0;
    return EFI_SUCCESS;
  };
  protocol_.GetEvent = [](auto*, PointerCode* event) {
    *event = Mouse().latched_.event;
    return EFI_SUCCESS;
  };
  // A latched button counts as busy too, so a reader that polls until idle also takes the release.
  protocol_.IsBusy = [](auto*) { return !Mouse().Empty() || Mouse().latched_.event != PointerCode::kNone; };
  InstallProtocol(&protocol_);
}

void PointerDevice::Click(int32_t x, int32_t y, PointerCode button) {
  MoveTo(x, y);
  Press(button);
  Release();
}

void PointerDevice::DragTo(int32_t x, int32_t y) {
  constexpr int32_t kSteps = 8;
  Press();
  const State start = last_;
  // Multiplying before dividing makes the last step land exactly: from 0 to 100, step 1 gives 12
  // and step 8 gives 100.
  for (int32_t step = 1; step <= kSteps; ++step)
    MoveTo(start.x + (x - start.x) * step / kSteps, start.y + (y - start.y) * step / kSteps);
  Release();
}

}  // namespace sim
