// The GUI's view of the board's pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/geometry.h"
#include "platform/protocols/pointer_device.h"

enum class PointerState : uint8_t { kNone, kPrimary, kSecondary, kThird, kWheelUp, kWheelDown };

struct PointerReport {
  gfx::Point position;
  PointerState state = PointerState::kNone;
  bool operator==(const PointerReport&) const = default;
};

class CPointerDevice {
 public:
  // Prepares the protocol for a screen of this size.
  CPointerDevice(PointerDeviceProtocol& protocol, int32_t screenWidth, int32_t screenHeight);

  PointerDeviceProtocol& Protocol() const { return *protocol_; }

  // Nothing when nothing has changed since the last call.
  std::optional<PointerReport> GetState();

  // These bracket an action that leaves the GUI, such as starting a boot option.
  void Pause();
  void Resume();

  // Periodic refreshes hold back while the device is busy.
  bool IsBusy() const;
  // Off while a progress dialog is open.
  void SetCursorEnabled(bool enabled);

  void EndPass();
  void Shutdown();

 private:
  gfx::Point ReadPosition();
  PointerCode ReadEvent();

  PointerDeviceProtocol* protocol_;
  gfx::Point lastPosition_;
  PointerCode lastEvent_ = PointerCode::kNone;
};
