/*
 * Polls the pointer protocol and hands out a report only when the position or the button code
 * differs from the last reading kept. The constructor sets the range, opens the device and takes a
 * first reading as the baseline, so that state itself is not reported. GetState then compares with
 * this baseline and moves it forward.
 */
#include "gui/runtime/pointer_device.h"

#include "gui/runtime/keyboard_bridge.h"

namespace {

PointerState StateOf(PointerCode code) {
  switch (code) {
    case PointerCode::kPrimary: return PointerState::kPrimary;
    case PointerCode::kSecondary: return PointerState::kSecondary;
    case PointerCode::kThird: return PointerState::kThird;
    case PointerCode::kWheelUp: return PointerState::kWheelUp;
    case PointerCode::kWheelDown: return PointerState::kWheelDown;
    // GetState compares raw codes before this mapping, so a change between two codes that both end
    // here still gives a report.
    default: return PointerState::kNone;
  }
}

}  // namespace

CPointerDevice::CPointerDevice(PointerDeviceProtocol& protocol, int32_t screenWidth, int32_t screenHeight)
    : protocol_(&protocol) {
  protocol_->SetRange(protocol_, 0, 0, screenWidth, screenHeight);
  protocol_->Open(protocol_, PointerDeviceProtocol::kNormalSpeed);
  SetCursorEnabled(true);
  lastPosition_ = ReadPosition();
  lastEvent_ = ReadEvent();
}

gfx::Point CPointerDevice::ReadPosition() {
  // Preset with the last position, so a protocol call that writes nothing reads as no movement.
  gfx::Point position = lastPosition_;
  int32_t depth = 0;
  protocol_->Update(protocol_);
  protocol_->GetPosition(protocol_, &position.x, &position.y, &depth);
  return position;
}

PointerCode CPointerDevice::ReadEvent() {
  PointerCode code = PointerCode::kNone;
  protocol_->GetEvent(protocol_, &code);
  return code;
}

std::optional<PointerReport> CPointerDevice::GetState() {
  const gfx::Point position = ReadPosition();
  // Buttons pressed over the on-screen keyboard are the keyboard's business.
  const PointerCode code = IsPointOverOnScreenKeyboard(position) ? PointerCode::kNone : ReadEvent();
  // Codes kPrimary, kPrimary, kNone read at one spot give two reports: the press, then the
  // release.
  if (position == lastPosition_ && code == lastEvent_) return std::nullopt;
  lastPosition_ = position;
  lastEvent_ = code;
  return PointerReport{position, StateOf(code)};
}

void CPointerDevice::Pause() {
  protocol_->Stop(protocol_);
  protocol_->Close(protocol_);
}

// The baseline survives the pause, so the next GetState compares with the state from before it.
void CPointerDevice::Resume() {
  protocol_->Open(protocol_, PointerDeviceProtocol::kNormalSpeed);
  protocol_->Start(protocol_);
}

bool CPointerDevice::IsBusy() const { return protocol_->IsBusy(protocol_); }

void CPointerDevice::SetCursorEnabled(bool enabled) {
  protocol_->SetCursorMode(protocol_, enabled ? PointerCursorMode::kDrawnByCaller : PointerCursorMode::kHidden);
}

void CPointerDevice::EndPass() { protocol_->EndPass(protocol_, this); }

void CPointerDevice::Shutdown() { protocol_->Close(protocol_); }
