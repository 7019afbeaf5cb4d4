#include "post/flow/post_manager.h"

#include "engine/strings/hii_protocols.h"
#include "engine/strings/string_images.h"
#include "platform/base/status.h"
#include "post/flow/consoles.h"
#include "post/flow/post_flow.h"
#include "post/screens/bgrt.h"
#include "post/screens/graphics.h"
#include "post/screens/post_messages.h"
#include "post/screens/post_screen.h"
#include "post/screens/progress_bar.h"
#include "textui/popups/post_popups.h"
#include "textui/screen/console.h"
#include "textui/upcalls.h"

namespace {

// A popup operation: the delegate's when it has one, else the text-mode one. A delegate may leave out operations.
template <auto Delegated, auto Text>
constexpr auto Popup = [](auto... arguments) -> EFI_STATUS {
  if (!gST->ConOut) return EFI_NOT_READY;
  PostScreenDelegateProtocol* delegate = LocatePostScreenDelegate();
  if (delegate && delegate->*Delegated) return (delegate->*Delegated)(arguments...);
  // A boot sets the wide layout, whatever mode the console is in when a driver asks for a popup.
  FitTextLayoutToConsole();
  return Text(arguments...);
};

EFI_STATUS WriteMessage(const char16_t* message, MessagePlace place) {
  if (!PostMessagesEnabled) return EFI_UNSUPPORTED;
  if (!gST->ConOut) return EFI_NOT_READY;
  if (!message) return EFI_INVALID_PARAMETER;
  WritePostMessage(message, place);
  return EFI_SUCCESS;
}

EFI_STATUS DisplayPostMessageEx(const char16_t* message, uint64_t mode) {
  return mode == PostManagerProtocol::kAtCursor ? WriteMessage(message, MessagePlace::kAtCursor) : EFI_UNSUPPORTED;
}

// The text screen is put back as pixels, because its logo is in no text buffer.
EFI_STATUS RunMessageBoxOverPostScreen(const char16_t* title, const char16_t* message, uint8_t style,
                                       uint8_t* selection) {
  std::optional<gfx::Bitmap> screen;
  if (PostStatus == PostPhase::kTextScreen) screen = ReadWholeScreen();
  const SavedScreen text = SaveScreenBuffer();
  const EFI_STATUS status = RunTextMessageBox(title, message, style, selection);
  if (screen && PostStatus == PostPhase::kTextScreen) {
    DrawBltImage(*screen, Placement::kLeftTop, 0, 0);
    ActiveScreenBuffer = *text;
    ForgetConsoleContents();
  }
  return status;
}

EFI_STATUS SwitchToPostScreen() {
  if (!PostMessagesEnabled || !LogoShown) return EFI_UNSUPPORTED;
  LocateGraphicsOutput();
  if (!GraphicsOutput) return EFI_UNSUPPORTED;
  LogoShown = false;
  EraseLogo();
  AddAllDirtyRows();
  FlushScreenBuffer();
  RedrawPostScreen();
  return EFI_SUCCESS;
}

EFI_STATUS SetPostCursor(uint64_t column, uint64_t row) {
  if (column >= ScreenColumns || row >= ScreenRows) return EFI_UNSUPPORTED;
  PostCursorColumn = column;
  PostCursorRow = row;
  return EFI_SUCCESS;
}

EFI_STATUS GetPostCursor(uint64_t* column, uint64_t* row) {
  if (!column || !row) return EFI_INVALID_PARAMETER;
  *column = std::min(PostCursorColumn, ScreenColumns - 1);
  *row = std::min(PostCursorRow, ScreenRows - 1);
  return EFI_SUCCESS;
}

EFI_STATUS SetPostAttribute(uint8_t attribute) {
  PostMessageAttribute = attribute;
  return EFI_SUCCESS;
}

EFI_STATUS GetPostAttribute(uint8_t* attribute) {
  if (!attribute) return EFI_INVALID_PARAMETER;
  *attribute = PostMessageAttribute;
  return EFI_SUCCESS;
}

EFI_STATUS InitProgressBar(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t steps) {
  if (auto* delegate = LocatePostScreenDelegate()) return delegate->InitProgressBar(x, y, width, height, steps);
  return PostProgressBar.SetUp(x, y, width, height, steps);
}

EFI_STATUS DisplayPostMenu(EFI_HII_HANDLE handle, uint16_t title, uint16_t legend, PostMenuItem* items, uint16_t count,
                           uint16_t* selection) {
  if (PostStatus < PostPhase::kWaiting) return EFI_NOT_READY;
  return Popup<&PostScreenDelegateProtocol::DisplayPostMenu, RunTextMenuPopup>(handle, title, legend, items, count,
                                                                               selection);
}

}  // namespace

EFI_STATUS DisplayPostMessage(const char16_t* message) { return WriteMessage(message, MessagePlace::kInWindow); }

EFI_STATUS DisplayGraphicsText(const char16_t* text, int64_t x, int64_t y, Placement placement,
                               EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground, EFI_GRAPHICS_OUTPUT_BLT_PIXEL background) {
  if (!gST->ConOut) return EFI_NOT_READY;
  LocateGraphicsOutput();
  if (EFI_ERROR(LocateHiiProtocols()) || !GraphicsOutput || !LogoShown) return EFI_UNSUPPORTED;
  if (!text || !*text) return EFI_SUCCESS;

  StringBitmap rendered;
  RETURN_IF_ERROR(RenderStringToBitmap(text, foreground, background, rendered));
  DrawBltImage(gfx::Bitmap::Borrow(reinterpret_cast<gfx::Pixel*>(rendered.pixels.data()),
                                   static_cast<int32_t>(rendered.width), static_cast<int32_t>(rendered.height)),
               placement, x, y);
  return EFI_SUCCESS;
}

EFI_STATUS AdvanceProgressBar() {
  if (auto* delegate = LocatePostScreenDelegate()) return delegate->AdvanceProgressBar();
  if (!PostProgressBar.IsSetUp()) return EFI_UNSUPPORTED;
  PostProgressBar.DrawProgressBarStep();
  return EFI_SUCCESS;
}

constinit PostManagerProtocol PostManager{
    .RunPostFlow = RunPostFlow,
    .DisplayPostMessage = DisplayPostMessage,
    .DisplayPostMessageEx = DisplayPostMessageEx,
    .DisplayGraphicsText = DisplayGraphicsText,
    .DisplayMessageBox = Popup<&PostScreenDelegateProtocol::DisplayMessageBox, RunMessageBoxOverPostScreen>,
    .SwitchToPostScreen = SwitchToPostScreen,
    .SetPostCursor = SetPostCursor,
    .GetPostCursor = GetPostCursor,
    .InitProgressBar = InitProgressBar,
    .AdvanceProgressBar = AdvanceProgressBar,
    .GetPostStatus = [] { return static_cast<uint64_t>(PostStatus); },
    .DisplayInfoBox = Popup<&PostScreenDelegateProtocol::DisplayInfoBox, RunTextInfoBox>,
    .SetPostAttribute = SetPostAttribute,
    .DisplayPostMenu = DisplayPostMenu,
    .DisplayMessageBoxEx = Popup<&PostScreenDelegateProtocol::DisplayMessageBoxEx, RunTextMessageBoxEx>,
    .DisplayProgressBox = Popup<&PostScreenDelegateProtocol::DisplayProgressBox, RunTextProgressBox>,
    .GetPostAttribute = GetPostAttribute,
    .DisplayTextBox = Popup<&PostScreenDelegateProtocol::DisplayTextBox, RunTextEditBox>,
};

constinit BootLogoStatusProtocol BootLogoStatus{
    .NotifyLogoErased =
        [] {
          ClearBootLogoDisplayedStatus();
          return EFI_SUCCESS;
        },
};
