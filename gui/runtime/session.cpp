/*
 * Starts and stops the GUI as a pair of calls, with the screen output's graphics pointer as the
 * one record of whether it runs. A second start is refused, and a shutdown without a start does
 * nothing.
 */
#include "gui/runtime/session.h"

#include "gui/runtime/application.h"
#include "gui/runtime/fonts.h"
#include "gui/runtime/keyboard_bridge.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "platform/base/protocol.h"
#include "platform/protocols/image_resource.h"
#include "platform/uefi/graphics.h"

EFI_STATUS StartGui() {
  if (IsGuiRunning()) return EFI_ALREADY_STARTED;
  auto* graphics = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* pointer = LocateProtocol<PointerDeviceProtocol>();
  // Both protocols are looked up before anything is changed, so this failure leaves nothing to
  // undo.
  if (!graphics || !pointer) return EFI_NOT_FOUND;

  SelectGraphicsMode1024(graphics);
  CScreenOutput& screen = GetScreenOutput();
  screen.Attach(graphics);
  // Needs the mode set and the screen attached first, because the pointer is given the screen's
  // width and height.
  GetApplication().AttachInput(CPointerDevice(*pointer, screen.Width(), screen.Height()));
  if (const auto* pictures = LocateProtocol<ImageResourceProtocol>()) pictures->LoadImageSet(&DefaultImageSetGuid);
  LoadGuiFonts();
  GetRootControl().BuildRoots(screen.Width(), screen.Height());
  return EFI_SUCCESS;
}

void ShutdownGui() {
  if (!IsGuiRunning()) return;
  if (const auto* pictures = LocateProtocol<ImageResourceProtocol>()) pictures->UnloadImageSet(&DefaultImageSetGuid);
  GetScreenOutput().Clear();
  DisconnectOnScreenKeyboard();
  GetRootControl().DestroyRoots();
  GetApplication().DetachInput();
  UnloadGuiFonts();
  // Comes last, as IsGuiRunning answers from this object.
  GetScreenOutput().Detach();
}

bool IsGuiRunning() { return GetScreenOutput().Graphics() != nullptr; }
