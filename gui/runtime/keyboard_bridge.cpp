#include "gui/runtime/keyboard_bridge.h"

#include <cstring>
#include <vector>

#include "gui/runtime/compositor.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/upcalls.h"
#include "platform/base/allocation.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/uefi/graphics.h"

namespace {

// The keyboard is given this much of the pointer's table.
constexpr size_t kSharedPointerMembers = 19;

struct Bridge {
  OnScreenKeyboardProtocol* keyboard = nullptr;
  EFI_GRAPHICS_OUTPUT_PROTOCOL output = {};
  PointerDeviceProtocol pointerCopy = {};
  KeyboardWindow* window = nullptr;  // good while windowElement is
  Weak<CElement> windowElement;
  bool shownByToggle = false;
  bool openedForEditing = false;
} bridge;

KeyboardWindow* Window() { return bridge.windowElement ? bridge.window : nullptr; }

PointerDeviceProtocol& RealPointer() { return GetApplication().GetPointerDevice()->Protocol(); }

bool BelongsToKeyboard(gfx::Point point) {
  if (!IsOnScreenKeyboardVisible() || (Window() && Window()->IsDragging())) return false;
  const gfx::Rect area = GetOnScreenKeyboardRect();
  return area.Contains(point.x, point.y) && point.x != area.left && point.y != area.top;
}

EFI_STATUS KeyboardPointerGetPosition(PointerDeviceProtocol*, int32_t* x, int32_t* y, int32_t* z) {
  if (!bridge.keyboard) return EFI_SUCCESS;
  if (!bridge.keyboard->Visible) return EFI_UNSUPPORTED;
  RealPointer().GetPosition(&RealPointer(), x, y, z);
  if (BelongsToKeyboard({*x, *y})) return EFI_SUCCESS;
  *x = *y = *z = 0;
  return EFI_NOT_READY;
}

EFI_STATUS KeyboardPointerGetEvent(PointerDeviceProtocol* self, PointerCode* code) {
  if (!bridge.keyboard) return EFI_SUCCESS;
  int32_t x = 0, y = 0, z = 0;
  const EFI_STATUS status = KeyboardPointerGetPosition(self, &x, &y, &z);
  if (status == EFI_NOT_READY) *code = PointerCode::kNone;
  return EFI_ERROR(status) ? status : RealPointer().GetEvent(&RealPointer(), code);
}

// Copies what two blocks of pixels, both placed on the screen, have in common.
void CopyOverlap(uint32_t* to, const gfx::Rect& toArea, const uint32_t* from, const gfx::Rect& fromArea) {
  const gfx::Rect common = toArea.Intersected(fromArea);
  const auto offset = [&common](const gfx::Rect& area, int32_t y) {
    return ptrdiff_t{y - area.top} * area.Width() + (common.left - area.left);
  };
  for (int32_t y = common.top; y < common.bottom; ++y) {
    std::memcpy(to + offset(toArea, y), from + offset(fromArea, y), common.Width() * sizeof *to);
  }
}

// Says whether the window has a picture of the keyboard's present size.
bool KeyboardBltFromWindow(uint32_t* buffer, const gfx::Rect& block) {
  const gfx::Rect keyboard = GetOnScreenKeyboardRect();
  const gfx::Bitmap* picture = Window()->GetPictureElement()->GetImage();
  if (!picture || picture->Width() != keyboard.Width() || picture->Height() != keyboard.Height()) return false;
  CopyOverlap(buffer, block, picture->Row(0), keyboard);
  return true;
}

EFI_STATUS KeyboardBltToWindow(const uint32_t* buffer, const gfx::Rect& block) {
  const gfx::Rect keyboard = GetOnScreenKeyboardRect();
  if (keyboard.IsEmpty()) return EFI_SUCCESS;
  const size_t pixelCount = static_cast<size_t>(keyboard.Width()) * keyboard.Height();
  if (block.Width() == keyboard.Width() && block.Height() == keyboard.Height()) {
    Window()->UpdateFromKeyboard({buffer, pixelCount});
    return EFI_SUCCESS;
  }
  if (!Window()->GetPictureElement()->GetImage()) return EFI_SUCCESS;
  // The keyboard chooses its own size.
  std::vector<uint32_t> picture;
  if (!TryResize(picture, pixelCount)) return EFI_OUT_OF_RESOURCES;
  if (!KeyboardBltFromWindow(picture.data(), keyboard)) RefreshKeyboardPictureItem();
  CopyOverlap(picture.data(), keyboard, buffer, block);
  if (Window()) Window()->UpdateFromKeyboard(picture);
  return EFI_SUCCESS;
}

EFI_STATUS KeyboardBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
                       EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY, size_t destinationX,
                       size_t destinationY, size_t width, size_t height, size_t) {
  if (!Window() || !Window()->GetPictureElement()) return EFI_NOT_FOUND;
  const bool reads = operation == EfiBltVideoToBltBuffer;
  const size_t x = reads ? sourceX : destinationX;
  const size_t y = reads ? sourceY : destinationY;
  if (std::max({x, y, width, height}) > INT16_MAX) return EFI_INVALID_PARAMETER;
  const auto block = gfx::Rect::FromSize(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                                         static_cast<int32_t>(height));

  auto* pixels = reinterpret_cast<uint32_t*>(buffer);
  if (reads && pixels) KeyboardBltFromWindow(pixels, block);
  if (operation == EfiBltBufferToVideo) {
    bridge.windowElement->SetVisible(pixels != nullptr);
    if (pixels) return KeyboardBltToWindow(pixels, block);
  }
  return EFI_SUCCESS;
}

EFI_STATUS KeyboardQueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL*, uint32_t mode, size_t* size,
                             EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* real = GetScreenOutput().Graphics();
  return real->QueryMode(real, mode, size, info);
}

EFI_STATUS KeyboardSetMode(EFI_GRAPHICS_OUTPUT_PROTOCOL*, uint32_t mode) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* real = GetScreenOutput().Graphics();
  return real->SetMode(real, mode);
}

EFI_STATUS StartKeyboard() {
  auto* keyboard = LocateProtocol<OnScreenKeyboardProtocol>();
  if (!keyboard || !GetApplication().GetPointerDevice()) return EFI_NOT_FOUND;
  bridge.keyboard = keyboard;
  bridge.output = {KeyboardQueryMode, KeyboardSetMode, KeyboardBlt, GetScreenOutput().Graphics()->Mode};
  std::memcpy(&bridge.pointerCopy, &RealPointer(), kSharedPointerMembers * sizeof(void*));
  bridge.pointerCopy.GetPosition = KeyboardPointerGetPosition;
  bridge.pointerCopy.GetEvent = KeyboardPointerGetEvent;
  keyboard->SetPointer(keyboard, &bridge.pointerCopy);
  keyboard->SetOutput(keyboard, &bridge.output, true);
  keyboard->Start(keyboard);
  return EFI_SUCCESS;
}

void PutAway() {
  bridge.keyboard->Hide(bridge.keyboard);
  if (bridge.windowElement) bridge.windowElement->SendToBack();
}

}  // namespace

EFI_STATUS ConnectOnScreenKeyboard() {
  if (!bridge.keyboard) RETURN_IF_ERROR(StartKeyboard());
  if (Window()) return EFI_SUCCESS;

  bridge.window = CreateOnScreenKeyboardWindow(GetRootControl().GetElement());
  bridge.windowElement = bridge.window ? bridge.window->GetWindowElement() : nullptr;
  if (!Window()) {
    DisconnectOnScreenKeyboard();
    return EFI_NOT_FOUND;
  }
  if (CElement* cursor = GetCompositor().GetPointerCursorElement()) cursor->BringToFront();
  return EFI_SUCCESS;
}

void DisconnectOnScreenKeyboard() {
  OnScreenKeyboardProtocol* keyboard = bridge.keyboard;
  if (!keyboard) return;
  keyboard->Hide(keyboard);
  keyboard->Stop(keyboard);
  keyboard->SetOutput(keyboard, nullptr, false);
  bridge = {};
}

EFI_STATUS ToggleOnScreenKeyboard() {
  RETURN_IF_ERROR(ConnectOnScreenKeyboard());
  bridge.shownByToggle = !bridge.keyboard->Visible;
  if (bridge.shownByToggle) {
    ShowOnScreenKeyboard();
  } else {
    PutAway();
  }
  return EFI_SUCCESS;
}

void ShowOnScreenKeyboard() {
  if (!bridge.keyboard || !Window()) return;
  bridge.keyboard->Show(bridge.keyboard);
  bridge.windowElement->SetVisible(true);
  // Hiding sent it to the back, where it would take clicks unseen.
  bridge.windowElement->BringToFront();
  Window()->UpdateFromKeyboard({});
}

void HideOnScreenKeyboard() {
  if (std::exchange(bridge.openedForEditing, false) && bridge.keyboard) PutAway();
  SetOnScreenKeyboardLayout(KeyboardLayout::kDefault);
}

void SetOnScreenKeyboardLayout(KeyboardLayout layout) {
  if (bridge.keyboard) bridge.keyboard->SetLayout(bridge.keyboard, layout);
}

bool IsOnScreenKeyboardVisible() { return bridge.keyboard && bridge.keyboard->Visible; }
bool IsKeyboardShownByToggle() { return bridge.shownByToggle; }
void SetKeyboardOpenedForEditing(bool opened) { bridge.openedForEditing = opened; }
OnScreenKeyboardProtocol* GetOnScreenKeyboard() { return bridge.keyboard; }
CElement* GetKeyboardWindowElement() { return bridge.windowElement; }

gfx::Rect GetOnScreenKeyboardRect() {
  if (!bridge.keyboard) return {};
  uint32_t top = 0, left = 0, width = 0, height = 0;
  bridge.keyboard->GetPosition(bridge.keyboard, 0, &top, &left);
  bridge.keyboard->GetSize(bridge.keyboard, &width, &height);
  return gfx::Rect::FromSize(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(width),
                             static_cast<int16_t>(height));
}

bool IsPointOverOnScreenKeyboard(gfx::Point point) {
  if (!bridge.keyboard) return false;
  const bool over = BelongsToKeyboard(point);
  bridge.keyboard->SetPointer(bridge.keyboard, over ? &bridge.pointerCopy : nullptr);
  return over;
}
