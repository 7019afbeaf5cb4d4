// The mouse or touch pointer, in screen pixels.
//
// The driver queues what the device reports. Update() takes one report from the queue; GetPosition() and GetEvent()
// answer from that report until the next Update(), however often and by whomever they are asked.
#pragma once

#include "platform/uefi/types.h"

// What is held down. A wheel notch is a code for one report, followed by a report with kNone.
enum class PointerCode : uint32_t {
  kNone = 0,
  kSecondary = 1,
  kThird = 4,
  kPrimary = 6,
  kWheelUp = 7,
  kWheelDown = 10,
};

// While the cursor is hidden the driver follows the position but reports no buttons.
enum class PointerCursorMode : uint32_t { kHidden = 0, kDrawnByCaller = 2 };

struct PointerDeviceProtocol {
  static constexpr EFI_GUID kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;
  static constexpr uint32_t kNormalSpeed = 3;

  using Self = PointerDeviceProtocol*;

  void* reserved0;
  EFI_STATUS (*Update)(Self self);
  EFI_STATUS (*SetRange)(Self self, int32_t left, int32_t top, int32_t width, int32_t height);
  // Pause with Stop() and Close(); resume with Open() and Start().
  EFI_STATUS (*Start)(Self self);
  EFI_STATUS (*Stop)(Self self);
  void* reserved5;
  EFI_STATUS (*GetPosition)(Self self, int32_t* x, int32_t* y, int32_t* z);
  void* reserved7;
  // Begins queueing reports. The speed matters only to devices that report relative movement.
  EFI_STATUS (*Open)(Self self, uint32_t speed);
  EFI_STATUS (*GetEvent)(Self self, PointerCode* event);
  void* reserved10;
  void* reserved11;
  EFI_STATUS (*Close)(Self self);
  void* reserved13[3];
  EFI_STATUS (*SetCursorMode)(Self self, PointerCursorMode mode);
  // True while a button is held or reports are waiting, so that slow periodic work can stand back.
  bool (*IsBusy)(Self self);
  void* reserved18[2];
  // The GUI has finished one pass of its loop. `client` is its own wrapper of the device.
  EFI_STATUS (*EndPass)(Self self, void* client);
};
static_assert(offsetof(PointerDeviceProtocol, Update) == 8 && offsetof(PointerDeviceProtocol, SetRange) == 16);
static_assert(offsetof(PointerDeviceProtocol, Start) == 24 && offsetof(PointerDeviceProtocol, Stop) == 32);
static_assert(offsetof(PointerDeviceProtocol, Open) == 64 && offsetof(PointerDeviceProtocol, IsBusy) == 136);
static_assert(offsetof(PointerDeviceProtocol, GetPosition) == 48 && offsetof(PointerDeviceProtocol, GetEvent) == 72);
static_assert(offsetof(PointerDeviceProtocol, Close) == 96 && offsetof(PointerDeviceProtocol, SetCursorMode) == 128);
static_assert(offsetof(PointerDeviceProtocol, EndPass) == 160);
