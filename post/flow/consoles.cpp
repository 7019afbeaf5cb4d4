#include "post/flow/consoles.h"

#include <array>

#include "engine/post_state.h"
#include "platform/base/device_path.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/pointer_device.h"
#include "post/boot/boot_options.h"
#include "post/screens/post_screen.h"
#include "textui/screen/console.h"

namespace {

enum ConsoleKind : uint32_t {
  kGraphics = 0x01,
  kControl = 0x02,
  kTextInput = 0x04,
  kTextOutput = 0x08,
  kPointer = 0x10,
  kNeededForPostScreen = kGraphics | kControl | kTextInput | kTextOutput,
};

struct ConsoleNotifyRecord {
  ConsoleKind kind;
  EFI_GUID protocol;
  Event event;
  void* registration = nullptr;
  void* instance = nullptr;
};

// The events are left open for good, so nothing here is ever destroyed.
struct ConsoleWatch {
  std::array<ConsoleNotifyRecord, 5> records{{
      {kGraphics, EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid},
      {kControl, EFI_CONSOLE_CONTROL_PROTOCOL::kGuid},
      {kTextInput, EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid},
      {kTextOutput, EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::kGuid},
      {kPointer, PointerDeviceProtocol::kGuid},
  }};
  Event graphicsEvent;
};
ConsoleWatch* watch = nullptr;
uint32_t ConsoleKindsPresent = 0;

// Console splitters offer Graphics Output too, with or without a display behind it.
bool IsDevice(EFI_HANDLE handle) { return !DevicePathOfHandle(handle).empty(); }

EFI_HANDLE NextInstalledHandle(const ConsoleNotifyRecord& record) {
  const auto suits = [&](EFI_HANDLE handle) { return record.kind != kGraphics || IsDevice(handle); };
  EFI_HANDLE handle = nullptr;
  size_t size = sizeof handle;
  while (!EFI_ERROR(gBS->LocateHandle(ByRegisterNotify, nullptr, record.registration, &size, &handle))) {
    if (suits(handle)) return handle;
  }
  // A registration need not report what was installed before it.
  if (ConsoleKindsPresent & record.kind) return nullptr;
  const std::vector<EFI_HANDLE> present = LocateHandles(record.protocol);
  const auto found = std::ranges::find_if(present, suits);
  return found == present.end() ? nullptr : *found;
}

// Some console drivers serve both directions from the output handle. Where they do not, the keyboard would be lost.
void MergeConsoleHandles() {
  if (!HandleProtocol<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(gST->ConsoleOutHandle)) return;
  gST->ConsoleInHandle = gST->ConsoleOutHandle;
  gST->Hdr.CRC32 = 0;
  uint32_t crc = 0;
  gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &crc);
  gST->Hdr.CRC32 = crc;
}

void OnConsoleProtocolInstalled(EFI_EVENT event, void* context) {
  if (PostStatus >= PostPhase::kSetupEntered) return;
  auto& record = *static_cast<ConsoleNotifyRecord*>(context);
  const EFI_HANDLE handle = NextInstalledHandle(record);
  if (!handle) return;
  record.instance = HandleProtocol<void>(handle, record.protocol);
  if (record.kind == kGraphics) GraphicsOutput = static_cast<EFI_GRAPHICS_OUTPUT_PROTOCOL*>(record.instance);

  if (ConsoleKindsPresent & record.kind) return;
  if (record.kind == kTextInput) {
    if (!gST->ConIn) return;
    MergeConsoleHandles();
  }
  ConsoleKindsPresent |= record.kind;

  if ((ConsoleKindsPresent & kNeededForPostScreen) != kNeededForPostScreen || !gST->ConIn || PostScreenStarted) return;
  InitPostScreen();
  ScanHotKeyOptions();
  PostScreenStarted = true;
}

}  // namespace

EFI_STATUS RegisterConsoleNotifications() {
  watch = new ConsoleWatch;
  // Registered first, so that a failure leaves no notification behind in an image that is then unloaded.
  RETURN_IF_ERROR(watch->graphicsEvent.NotifyOnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid,
                                                        [](EFI_EVENT, void*) { LocateGraphicsOutput(); }));
  for (ConsoleNotifyRecord& record : watch->records) {
    if (EFI_ERROR(record.event.Create(EVT_NOTIFY_SIGNAL, OnConsoleProtocolInstalled, &record))) continue;
    gBS->RegisterProtocolNotify(&record.protocol, record.event.Get(), &record.registration);
    record.event.Signal();
  }
  watch->graphicsEvent.Signal();
  return EFI_SUCCESS;
}

EFI_HANDLE FindDisplayHandle() {
  const std::vector<EFI_HANDLE> handles = LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  const auto found = std::ranges::find_if(handles, IsDevice);
  return found == handles.end() ? nullptr : *found;
}

void LocateGraphicsOutput() {
  GraphicsOutput = FindDisplayHandle() ? LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() : nullptr;
}

bool IsGraphicsConsolePresent() { return ConsoleKindsPresent & kGraphics; }

EFI_CONSOLE_CONTROL_PROTOCOL* NoticedConsoleControl() {
  if (!watch) return nullptr;
  return static_cast<EFI_CONSOLE_CONTROL_PROTOCOL*>(
      std::ranges::find(watch->records, kControl, &ConsoleNotifyRecord::kind)->instance);
}
